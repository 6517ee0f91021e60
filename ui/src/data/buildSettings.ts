// Settings fixed when the page is built. The cloud service is not part of
// this system: its address comes from the build environment. The default is
// the discard port on loopback, where nothing listens: a build made without
// one is refused at once and never reaches, or even looks up, another machine
// (a reserved ".invalid" name would still be sent to the DNS resolver).

const DEFAULT_CLOUD_BASE_URL = 'http://127.0.0.1:9/';
const DEFAULT_FIRM_WEB_ADDRESS = 'https://norvex.invalid/';

function envText(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

/** The cloud service's base URL (VITE_VELLUMO_CLOUD_BASE_URL at build time). */
export const cloudBaseUrl: string = envText(import.meta.env.VITE_VELLUMO_CLOUD_BASE_URL, DEFAULT_CLOUD_BASE_URL);

/**
 * Whether this build names a cloud service of its own. Without one there is
 * no shared catalog to copy into a Private host: the copy never starts and no
 * catalog notice shows. Read at each call: the build fixes the value, the
 * Node suites set it per test.
 */
export function hasCloudService(): boolean {
  return envText(import.meta.env.VITE_VELLUMO_CLOUD_BASE_URL, '') !== '';
}

/** The firm's web address behind the brand link (VITE_VELLUMO_FIRM_WEB_ADDRESS). */
export const firmWebAddress: string = envText(import.meta.env.VITE_VELLUMO_FIRM_WEB_ADDRESS, DEFAULT_FIRM_WEB_ADDRESS);

/** Must equal the application context's version. */
export const appVersion = '2.56.1';
