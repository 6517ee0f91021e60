import { fileURLToPath, URL } from 'node:url';
import { defineConfig } from 'vitest/config';

// Benchmarks are run by hand, never in CI: `cd ui && npx vitest run --config bench/vitest.bench.config.ts`.
export default defineConfig({
  resolve: { alias: { '@': fileURLToPath(new URL('../src', import.meta.url)) } },
  test: {
    root: fileURLToPath(new URL('..', import.meta.url)),
    include: ['bench/**/*.bench.ts'],
    environment: 'node',
    testTimeout: 600_000,
    hookTimeout: 120_000,
  },
});
