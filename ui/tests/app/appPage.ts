// The real page, built with the page's own configuration (styles included)
// and the cloud stand-in as its cloud base, so scenarios and screenshots see
// what the desktop window shows.

import { mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { build } from 'vite';
import { CLOUD_STAND_IN_URL, uiRoot } from '../harness';

export async function buildAppPage(): Promise<string> {
  const outDir = await mkdtemp(join(tmpdir(), 'vellumo-app-'));
  await build({
    configFile: join(uiRoot, 'vite.config.ts'),
    root: uiRoot,
    logLevel: 'warn',
    define: { 'import.meta.env.VITE_VELLUMO_CLOUD_BASE_URL': JSON.stringify(CLOUD_STAND_IN_URL) },
    build: { outDir, emptyOutDir: true, minify: false },
  });
  return outDir;
}

/** Where the scenarios leave their screenshots (kept after the run for a look). */
export const screenshotDir = join(uiRoot, 'node_modules/.cache/app-screens');
