import { createContext, useContext, useEffect, type ReactNode } from 'react';
import { removeStorageKey, storageKeys } from '@/platform/storage';

export type Theme = 'light';

export interface ThemeState {
  theme: Theme;
  /** The page has one look: there is nothing to switch to. */
  setTheme: (theme: Theme) => void;
}

const fixedTheme: ThemeState = { theme: 'light', setTheme: () => {} };

const ThemeContext = createContext<ThemeState | null>(null);

/** The page has one light look; an older build's stored theme choice is dropped. */
export function ThemeProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    const root = document.documentElement;
    root.classList.remove('dark');
    root.classList.add('light');
    removeStorageKey(storageKeys.theme);
  }, []);
  return <ThemeContext.Provider value={fixedTheme}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeState {
  const state = useContext(ThemeContext);
  if (!state) throw new Error('useTheme must be used within a ThemeProvider');
  return state;
}
