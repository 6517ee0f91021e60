// Vite takes the build's mode from NODE_ENV when it is set, and Vitest sets
// it to "test": a page built inside a suite would bundle React's development
// build, several times slower than what ships. Benchmark pages build as
// production.
import { build, type InlineConfig } from 'vite';

export async function buildForProduction(config: InlineConfig): Promise<void> {
  const previous = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await build({ mode: 'production', ...config });
  } finally {
    process.env.NODE_ENV = previous;
  }
}
