import { afterEach, describe, expect, it, vi } from 'vitest';
import { openExternalUrl, isDesktopApp } from './desktop';
import type { DesktopBridge } from '@/platform/bridge';
import {
  detectPlatform,
  fallbackDeviceName,
  randomDeviceId,
  resolveDeviceId,
  resolveDeviceName,
} from './deviceIdentity';
import { storageKeys } from '@/platform/storage';
import { runStorageMigration } from './storageMigration';
import { useFakeBrowser } from './testing/fakeBrowser';

const browser = useFakeBrowser();
const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

/** A bridge that answers each command from a table; a function entry may throw. */
function bridge(answers: Record<string, unknown | (() => unknown)>): DesktopBridge & { calls: unknown[][] } {
  const calls: unknown[][] = [];
  return {
    calls,
    async invoke(command, args) {
      calls.push([command, args]);
      const answer = answers[command];
      return typeof answer === 'function' ? (answer as () => unknown)() : answer;
    },
  };
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('resolveDeviceId', () => {
  it('prefers the native machine id, trimmed, and stores it over what was there', async () => {
    browser.storage.setItem(storageKeys.deviceId, 'old-id');
    await expect(resolveDeviceId(bridge({ get_machine_id: '  win-1234-5678  ' }))).resolves.toBe('win-1234-5678');
    expect(browser.storage.getItem(storageKeys.deviceId)).toBe('win-1234-5678');
  });

  it.each<[string, DesktopBridge | undefined]>([
    ['a 7-character machine id', bridge({ get_machine_id: 'win-123' })],
    ['a failing command', bridge({ get_machine_id: () => { throw 'no registry'; } })],
    ['a machine id that is not text', bridge({ get_machine_id: 12345678 })],
    ['a browser without the bridge', undefined],
  ])('with %s the stored id is used', async (_case, source) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    browser.storage.setItem(storageKeys.deviceId, 'stored-device');
    await expect(resolveDeviceId(source)).resolves.toBe('stored-device');
  });

  it('without native or stored id a random UUID is made, stored, and answered again next time', async () => {
    const first = await resolveDeviceId(bridge({ get_machine_id: 'short' }));
    expect(first).toMatch(UUID_V4);
    expect(browser.storage.getItem(storageKeys.deviceId)).toBe(first);
    await expect(resolveDeviceId(undefined)).resolves.toBe(first);
  });

  it('a failing machine-id command is written to the console', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    await resolveDeviceId(bridge({ get_machine_id: () => { throw new Error('reg failed'); } }));
    expect(logged).toHaveBeenCalledWith('Failed to resolve native machine id.', expect.any(Error));
  });

  it('without randomUUID the id is still a random version-4 UUID, never a clock value', () => {
    const noUuid = { getRandomValues: (bytes: Uint8Array) => globalThis.crypto.getRandomValues(bytes) } as unknown as Crypto;
    const ids = new Set(Array.from({ length: 50 }, () => randomDeviceId(noUuid)));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(UUID_V4);
    const zeros = { getRandomValues: (bytes: Uint8Array) => bytes.fill(0) } as unknown as Crypto;
    expect(randomDeviceId(zeros)).toBe('00000000-0000-4000-8000-000000000000');
  });
});

describe('resolveDeviceName', () => {
  it('prefers the native name and stores it', async () => {
    await expect(resolveDeviceName(bridge({ get_device_name: ' FRONT-DESK ' }))).resolves.toBe('FRONT-DESK');
    expect(browser.storage.getItem(storageKeys.deviceName)).toBe('FRONT-DESK');
  });

  it('falls back to the stored name, trimmed, without writing it back', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    browser.storage.setItem(storageKeys.deviceName, '  Accounts PC ');
    await expect(resolveDeviceName(bridge({ get_device_name: () => { throw 'x'; } }))).resolves.toBe('Accounts PC');
    expect(browser.storage.getItem(storageKeys.deviceName)).toBe('  Accounts PC ');
  });

  it('with nothing native or stored and an unknown platform it is "Office workstation", stored', async () => {
    vi.stubGlobal('navigator', {});
    await expect(resolveDeviceName(bridge({ get_device_name: '   ' }))).resolves.toBe('Office workstation');
    expect(browser.storage.getItem(storageKeys.deviceName)).toBe('Office workstation');
    vi.unstubAllGlobals();
  });

  it.each([
    [{ userAgentData: { platform: 'Windows' }, platform: 'Win32' }, 'Windows', 'Windows'],
    [{ userAgentData: { platform: '' }, platform: 'Win32' }, 'Win32', 'Win32'],
    [{}, 'Unknown platform', 'Office workstation'],
    [undefined, 'Unknown platform', 'Office workstation'],
  ])('the platform of %j is %j and the fallback name %j', (nav, platform, name) => {
    expect(detectPlatform(nav)).toBe(platform);
    expect(fallbackDeviceName(nav)).toBe(name);
  });
});

describe('openExternalUrl', () => {
  it('in a browser opens a new context without opener or referrer', async () => {
    await openExternalUrl('https://example.com/help', undefined);
    expect(browser.window.opened).toEqual([['https://example.com/help', '_blank', 'noopener,noreferrer']]);
  });

  it('in the desktop application asks the bridge', async () => {
    const desktop = bridge({ open_external_url: null });
    expect(isDesktopApp(desktop)).toBe(true);
    await openExternalUrl('https://example.com/', desktop);
    expect(desktop.calls).toEqual([['open_external_url', { url: 'https://example.com/' }]]);
    expect(browser.window.opened).toEqual([]);
  });

  it.each<[string, unknown, Error]>([
    ['an error object', new Error('no browser'), new Error('no browser')],
    ['a text', 'The URL must be http or https.', new Error('The URL must be http or https.')],
    ['anything else', { code: 1 }, new Error('Unknown browser error.')],
  ])('a bridge failure that is %s is raised as an Error', async (_case, thrown, expected) => {
    const failing = bridge({ open_external_url: () => { throw thrown; } });
    await expect(openExternalUrl('https://example.com/', failing)).rejects.toEqual(expected);
  });
});

describe('runStorageMigration', () => {
  it.each([
    [null, true],
    ['abc', true],
    ['0', true],
    ['1', false],
    ['7', false],
  ])('with version %j the obsolete overrides are removed: %s; "1" is written', (version, removed) => {
    if (version !== null) browser.storage.setItem(storageKeys.storageMigrationVersion, version);
    browser.storage.setItem(storageKeys.templateOverrides, '{"t1":{}}');
    runStorageMigration();
    expect(browser.storage.getItem(storageKeys.templateOverrides) === null).toBe(removed);
    expect(browser.storage.getItem(storageKeys.storageMigrationVersion)).toBe('1');
  });
});
