import { useEffect, type ReactNode } from 'react';

/** The page has one light look; an older build's stored theme choice is dropped. */
export function ThemeProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    const root = document.documentElement;
    root.classList.remove('dark');
    root.classList.add('light');
    try {
      localStorage.removeItem('theme');
    } catch {
      // A web view without storage has nothing to drop.
    }
  }, []);
  return <>{children}</>;
}
