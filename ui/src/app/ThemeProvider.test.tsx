// @vitest-environment happy-dom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppToaster } from './AppToaster';
import { ThemeProvider, useTheme } from './ThemeProvider';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Probe() {
  const { theme } = useTheme();
  return <span>{theme}</span>;
}

describe('the theme', () => {
  it('is light inside the provider, which drops the dark class and the stored choice', () => {
    document.documentElement.classList.add('dark');
    localStorage.setItem('theme', 'dark');
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    expect(screen.getByText('light')).toBeTruthy();
    expect([...document.documentElement.classList]).toEqual(['light']);
    expect(localStorage.getItem('theme')).toBeNull();
  });

  it('fails outside the provider, for the toaster too, which takes its theme from it', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow('useTheme must be used within a ThemeProvider');
    expect(() => render(<AppToaster />)).toThrow('useTheme must be used within a ThemeProvider');
  });
});
