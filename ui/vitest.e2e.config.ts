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
    // Bounds on whole steps and on a suite's set-up (a production build of
    // the page, a host, Chromium), not waits: each wait inside ends as soon
    // as its condition holds. Measured at a load of 120 on 15 cores, a set-up
    // took more than 180 s.
    testTimeout: 180_000,
    hookTimeout: 600_000,
    // expect.poll gives up after 1 s by default: on a machine busy on every
    // core a reload, a host round trip or a canvas export can take longer.
    // A condition that holds still passes at the first poll that sees it.
    expect: { poll: { timeout: 20_000 } },
    passWithNoTests: true,
  },
});
