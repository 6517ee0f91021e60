import { createServer } from 'node:net';
import type { AddressInfo } from 'node:net';
import { storageKeys } from '@/platform/storage';

/** Puts this fake workstation in a deployment with a stored account record. */
export function signIn(
  storage: Storage,
  options: { mode: 'cloud' | 'private'; apiBaseUrl: string; deviceId?: string; record?: Record<string, unknown> },
): void {
  storage.setItem(
    storageKeys.runtimeConfig,
    JSON.stringify({ mode: options.mode, apiBaseUrl: options.apiBaseUrl, lanSharing: false }),
  );
  storage.setItem(
    storageKeys.registration,
    JSON.stringify({ deploymentMode: options.mode, deviceId: options.deviceId ?? 'device-under-test', ...options.record }),
  );
}

/** A loopback URL on which nothing listens (the port was bound once and released). */
export async function refusedUrl(): Promise<string> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = (server.address() as AddressInfo).port;
  await new Promise<void>((resolve) => server.close(() => resolve()));
  return `http://127.0.0.1:${port}/`;
}
