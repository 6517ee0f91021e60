import { fileURLToPath, URL } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { playwright } from '@vitest/browser-playwright';
import { defineConfig } from 'vitest/config';

// Browser-mode suites (*.browser.test.ts[x]) run in Debian's Chromium; never
// a downloaded browser. The flags keep Chromium off the network, which this
// machine closes.
const chromiumFlags = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export default defineConfig({
  plugins: [react(), tailwindcss()],
  resolve: { alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) } },
  // Pre-bundled up front: a re-optimisation halfway through a run reloads the
  // browser and fails whichever test file was importing at that moment.
  optimizeDeps: {
    include: [
      'react',
      'react-dom',
      'react-dom/client',
      'react/jsx-runtime',
      'react/jsx-dev-runtime',
      '@testing-library/react',
      '@radix-ui/react-alert-dialog',
      '@radix-ui/react-checkbox',
      '@radix-ui/react-dialog',
      '@radix-ui/react-label',
      '@radix-ui/react-popover',
      '@radix-ui/react-select',
      '@radix-ui/react-slot',
      '@radix-ui/react-switch',
      '@radix-ui/react-toggle-group',
      'react-day-picker',
      'react-day-picker/locale',
      'lucide-react',
      'class-variance-authority',
      'clsx',
      'tailwind-merge',
      'motion/react',
      'konva',
      'react-konva',
      '@tanstack/react-query',
    ],
  },
  test: {
    include: ['src/**/*.browser.test.{ts,tsx}', 'tests/**/*.browser.test.{ts,tsx}'],
    // A bound on a whole test, not a wait: a test of twenty clicks took more
    // than 30 s on a machine busy on every core, each click a round trip to
    // the browser.
    testTimeout: 120_000,
    setupFiles: ['tests/setup/waitLonger.ts'],
    // As waitFor's: 1 s by default, too short on a busy machine.
    expect: { poll: { timeout: 15_000 } },
    passWithNoTests: true,
    browser: {
      enabled: true,
      headless: true,
      provider: playwright({
        launchOptions: { executablePath: '/usr/bin/chromium', args: chromiumFlags },
      }),
      instances: [{ browser: 'chromium' }],
    },
  },
});
