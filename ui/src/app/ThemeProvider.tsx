import { createContext, useContext, useEffect, type ReactNode } from 'react';

export interface ThemeState {
  theme: 'light';
  setTheme: (theme: string) => void;
}

const ThemeContext = createContext<ThemeState | null>(null);
const lightTheme: ThemeState = { theme: 'light', setTheme: () => {} };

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
  return <ThemeContext.Provider value={lightTheme}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeState {
  const state = useContext(ThemeContext);
  if (!state) throw new Error('useTheme must be used within a ThemeProvider');
  return state;
}
