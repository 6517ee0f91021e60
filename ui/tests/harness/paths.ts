import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const uiRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const repoRoot = resolve(uiRoot, '..');

/** The page's own origin as the shell serves it over plain HTTP; the Private host's CORS rule admits it. */
export const PAGE_HOST = 'velum.localhost';
export const PAGE_ORIGIN = `http://${PAGE_HOST}`;
export const PRIVATE_HOST_PORT = 3584;
/** Fixed so that a page can be built with the stand-in as its cloud base. */
export const CLOUD_STAND_IN_PORT = 3591;
export const CLOUD_STAND_IN_URL = `http://127.0.0.1:${CLOUD_STAND_IN_PORT}/`;

/**
 * The headless Private host runner: VELLUMO_HOST_RUNNER, else the build
 * directory of this checkout (VELLUMO_BUILD_DIR, default "build").
 */
export function hostRunnerPath(): string {
  const fromEnv = process.env.VELLUMO_HOST_RUNNER;
  if (fromEnv) return resolve(fromEnv);
  const build = resolve(repoRoot, process.env.VELLUMO_BUILD_DIR ?? 'build');
  return resolve(build, 'src/private_server/vellumo-private-host');
}

export function hostRunnerAvailable(): boolean {
  return existsSync(hostRunnerPath());
}
