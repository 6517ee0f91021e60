// Builds a small page from a test entry module with the page's own build
// tool, so scenarios run the real data layer in Chromium at the page's own
// origin. Later suites may serve ui/dist instead (`serveStatic`).

import { mkdtemp, readdir, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, URL } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import { build } from 'vite';
import { uiRoot } from './paths';

export interface TestPageOptions {
  /** Absolute path of the entry module. */
  entry: string;
  /** The build-time cloud base the page is built with. */
  cloudBaseUrl: string;
}

export async function buildTestPage(options: TestPageOptions): Promise<string> {
  const outDir = await mkdtemp(join(tmpdir(), 'vellumo-page-'));
  await build({
    configFile: false,
    root: uiRoot,
    // The page's own styles, so that screenshots show what the window shows.
    plugins: [tailwindcss()],
    logLevel: 'warn',
    resolve: { alias: { '@': fileURLToPath(new URL('../../src', import.meta.url)) } },
    define: {
      'import.meta.env.VITE_VELLUMO_CLOUD_BASE_URL': JSON.stringify(options.cloudBaseUrl),
      // Library builds leave React's process.env checks in place, and a page
      // has no process. Under the test runner JSX compiles in its development
      // form, which only React's development build provides.
      'process.env.NODE_ENV': JSON.stringify('development'),
    },
    build: {
      outDir,
      emptyOutDir: false,
      minify: false,
      lib: { entry: options.entry, formats: ['es'], fileName: () => 'entry.js' },
    },
  });
  const styles = (await readdir(outDir)).filter((file) => file.endsWith('.css'));
  await writeFile(
    join(outDir, 'index.html'),
    '<!doctype html><html lang="en"><head><meta charset="UTF-8"><title>VELLUMO</title>' +
      styles.map((file) => `<link rel="stylesheet" href="/${file}">`).join('') +
      '<script type="module" src="/entry.js"></script></head><body><div id="root"></div></body></html>',
  );
  return outDir;
}
