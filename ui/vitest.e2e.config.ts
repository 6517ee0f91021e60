import { fileURLToPath, URL } from 'node:url';
import { defineConfig } from 'vitest/config';

// Browser scenarios driven from Node through playwright-core (Debian's
// Chromium, a real Private host, the cloud stand-in). Files are *.e2e.ts so
// the default Node run never picks them up; they run one file at a time
// because the page (80), the host (3584) and the stand-in use fixed ports.
export default defineConfig({
  resolve: { alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) } },
  test: {
    include: ['tests/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 180_000,
    passWithNoTests: true,
  },
});
