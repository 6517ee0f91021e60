// The identity with which this workstation introduces itself to a Private
// host. The device id is the host's only credential for a workstation, so a
// generated one is always random, never derived from the clock.

import { desktopBridge, type DesktopBridge } from '@/platform/bridge';
import { readStorageText, storageKeys, writeStorageText } from '@/platform/storage';
import { appVersion } from './buildSettings';
import { isDesktopApp } from './desktop';

export interface DeviceIdentity {
  deviceId: string;
  deviceName: string;
  platform: string;
  appVersion: string;
}

async function readNativeText(
  bridge: DesktopBridge | undefined,
  command: string,
  minLength: number,
  failureText: string,
): Promise<string | undefined> {
  if (!isDesktopApp(bridge) || !bridge) return undefined;
  try {
    const value = await bridge.invoke(command);
    const text = typeof value === 'string' ? value.trim() : '';
    return text.length >= minLength && text !== '' ? text : undefined;
  } catch (failure) {
    console.error(failureText, failure);
    return undefined;
  }
}

export function readNativeMachineId(bridge: DesktopBridge | undefined = desktopBridge()): Promise<string | undefined> {
  return readNativeText(bridge, 'get_machine_id', 8, 'Failed to resolve native machine id.');
}

export function readNativeDeviceName(bridge: DesktopBridge | undefined = desktopBridge()): Promise<string | undefined> {
  return readNativeText(bridge, 'get_device_name', 1, 'Failed to resolve native device name.');
}

function hex(bytes: Uint8Array): string {
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** A version-4 UUID from the platform's cryptographic random source. */
export function randomDeviceId(cryptoSource: Crypto = globalThis.crypto): string {
  if (typeof cryptoSource.randomUUID === 'function') return cryptoSource.randomUUID();
  const bytes = cryptoSource.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const text = hex(bytes);
  return `${text.slice(0, 8)}-${text.slice(8, 12)}-${text.slice(12, 16)}-${text.slice(16, 20)}-${text.slice(20)}`;
}

export function storedOrNewDeviceId(): string {
  const stored = readStorageText(storageKeys.deviceId);
  if (stored) return stored;
  const created = randomDeviceId();
  writeStorageText(storageKeys.deviceId, created);
  return created;
}

export async function resolveDeviceId(bridge: DesktopBridge | undefined = desktopBridge()): Promise<string> {
  const native = await readNativeMachineId(bridge);
  if (native) {
    writeStorageText(storageKeys.deviceId, native);
    return native;
  }
  return storedOrNewDeviceId();
}

interface NavigatorWithHints {
  userAgentData?: { platform?: unknown };
  platform?: unknown;
}

export function detectPlatform(nav: NavigatorWithHints | undefined = globalThis.navigator): string {
  const hinted = nav?.userAgentData?.platform;
  if (typeof hinted === 'string' && hinted !== '') return hinted;
  if (typeof nav?.platform === 'string' && nav.platform !== '') return nav.platform;
  return 'Unknown platform';
}

export function fallbackDeviceName(nav: NavigatorWithHints | undefined = globalThis.navigator): string {
  const platform = detectPlatform(nav);
  return platform === 'Unknown platform' ? 'Office workstation' : platform;
}

export async function resolveDeviceName(bridge: DesktopBridge | undefined = desktopBridge()): Promise<string> {
  const native = await readNativeDeviceName(bridge);
  if (native) {
    writeStorageText(storageKeys.deviceName, native);
    return native;
  }
  const stored = readStorageText(storageKeys.deviceName)?.trim();
  if (stored) return stored;
  const fallback = fallbackDeviceName();
  writeStorageText(storageKeys.deviceName, fallback);
  return fallback;
}

/** The four facts a workstation sends when it pairs with a Private host. */
export async function resolveDeviceIdentity(bridge: DesktopBridge | undefined = desktopBridge()): Promise<DeviceIdentity> {
  const [deviceId, deviceName] = [await resolveDeviceId(bridge), await resolveDeviceName(bridge)];
  return { deviceId, deviceName, platform: detectPlatform(), appVersion };
}
