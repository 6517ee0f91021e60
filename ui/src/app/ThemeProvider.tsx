import { useEffect, type ReactNode } from 'react';
import { removeStorageKey, storageKeys } from '@/platform/storage';

/** The page has one light look; an older build's stored theme choice is dropped. */
export function ThemeProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    const root = document.documentElement;
    root.classList.remove('dark');
    root.classList.add('light');
    removeStorageKey(storageKeys.theme);
  }, []);
  return <>{children}</>;
}
