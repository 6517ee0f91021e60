import { describe, expect, it } from 'vitest';
import { cloudBaseUrl } from './buildSettings';
import {
  clearRuntimeConfig,
  defaultRuntimeConfig,
  isLocalPrivateHost,
  normaliseApiBaseUrl,
  normaliseDeploymentMode,
  readRuntimeConfig,
  readStoredRuntimeConfig,
  setLanSharingFlag,
  writeRuntimeConfig,
} from './runtimeConfig';
import { storageKeys } from '@/platform/storage';
import { useFakeBrowser } from './testing/fakeBrowser';

const browser = useFakeBrowser();
const store = (value: unknown) =>
  browser.storage.setItem(storageKeys.runtimeConfig, typeof value === 'string' ? value : JSON.stringify(value));

describe('normalisation', () => {
  it.each([
    ['cloud', 'cloud'],
    ['private', 'private'],
    ['office-hybrid', 'private'],
    ['Private', undefined],
    [undefined, undefined],
  ])('deployment mode %j reads as %j', (input, output) => {
    expect(normaliseDeploymentMode(input)).toBe(output);
  });

  it.each([
    ['http://192.168.1.20:3584', 'http://192.168.1.20:3584/'],
    ['  https://Cloud.Example/app  ', 'https://cloud.example/app'],
    ['ftp://192.168.1.20/', undefined],
    ['/api/app', undefined],
    ['   ', undefined],
    ['192.168.1.20:3584', undefined],
    [42, undefined],
  ])('API base %j normalises to %j', (input, output) => {
    expect(normaliseApiBaseUrl(input)).toBe(output);
  });

  it('the default is the cloud base without LAN sharing', () => {
    expect(defaultRuntimeConfig()).toEqual({ mode: 'cloud', apiBaseUrl: normaliseApiBaseUrl(cloudBaseUrl), lanSharing: false });
  });
});

describe('reading the stored configuration', () => {
  it('a legacy "office-hybrid" configuration reads as private but cannot be written', () => {
    const legacy = { mode: 'office-hybrid', apiBaseUrl: 'http://192.168.1.20:3584' };
    store(legacy);
    expect(readRuntimeConfig()).toEqual({ mode: 'private', apiBaseUrl: 'http://192.168.1.20:3584/', lanSharing: false });
    expect(() => writeRuntimeConfig(legacy)).toThrow(new Error('Invalid VELLUMO runtime configuration.'));
    expect(browser.storage.getItem(storageKeys.runtimeConfig)).toBe(JSON.stringify(legacy));
  });

  it.each([
    ['true', false],
    [1, false],
    [true, true],
  ])('a stored lanSharing of %j reads as %j', (lanSharing, expected) => {
    store({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584/', lanSharing });
    expect(readRuntimeConfig().lanSharing).toBe(expected);
  });

  it.each([
    ['an ftp base', { mode: 'private', apiBaseUrl: 'ftp://192.168.1.20/' }],
    ['a relative base', { mode: 'private', apiBaseUrl: '/api' }],
    ['a blank base', { mode: 'private', apiBaseUrl: '  ' }],
    ['an unknown mode', { mode: 'hybrid', apiBaseUrl: 'http://127.0.0.1:3584/' }],
    ['text that is not JSON', '{mode:'],
    ['JSON null', 'null'],
    ['a JSON array', '[]'],
  ])('%s is ignored, left in place, and the cloud default applies', (_case, value) => {
    store(value);
    expect(readStoredRuntimeConfig()).toBeUndefined();
    expect(readRuntimeConfig()).toEqual(defaultRuntimeConfig());
    expect(browser.storage.getItem(storageKeys.runtimeConfig)).not.toBeNull();
  });
});

describe('writing the configuration', () => {
  it('stores the normalised form with lanSharing only when true', () => {
    expect(writeRuntimeConfig({ mode: 'private', apiBaseUrl: ' http://127.0.0.1:3584 ', lanSharing: 'yes' })).toEqual({
      mode: 'private',
      apiBaseUrl: 'http://127.0.0.1:3584/',
      lanSharing: false,
    });
    expect(JSON.parse(browser.storage.getItem(storageKeys.runtimeConfig)!)).toEqual({
      mode: 'private',
      apiBaseUrl: 'http://127.0.0.1:3584/',
      lanSharing: false,
    });
  });

  it.each([
    [{ mode: 'cloud', apiBaseUrl: 'file:///etc/passwd' }],
    [{ mode: 'private', apiBaseUrl: '' }],
    [{ mode: undefined, apiBaseUrl: 'http://127.0.0.1:3584/' }],
  ])('%j is refused and nothing is stored', (config) => {
    expect(() => writeRuntimeConfig(config)).toThrow('Invalid VELLUMO runtime configuration.');
    expect(browser.storage.getItem(storageKeys.runtimeConfig)).toBeNull();
  });

  it('the LAN-sharing switch rewrites the current configuration, and clearing removes it', () => {
    store({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584/' });
    expect(setLanSharingFlag(true)).toEqual({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584/', lanSharing: true });
    clearRuntimeConfig();
    expect(browser.storage.getItem(storageKeys.runtimeConfig)).toBeNull();
  });
});

describe('isLocalPrivateHost', () => {
  it.each([
    [{ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584/', lanSharing: false }, true],
    [{ mode: 'private', apiBaseUrl: 'http://localhost:3584/', lanSharing: false }, true],
    [{ mode: 'private', apiBaseUrl: 'http://192.168.1.20:3584/', lanSharing: false }, false],
    [{ mode: 'private', apiBaseUrl: 'http://127.0.0.2:3584/', lanSharing: false }, false],
    [{ mode: 'cloud', apiBaseUrl: 'http://127.0.0.1:3584/', lanSharing: false }, false],
    [{ mode: 'private', apiBaseUrl: 'not a url', lanSharing: false }, false],
  ] as const)('%j → %s', (config, expected) => {
    expect(isLocalPrivateHost(config)).toBe(expected);
  });

  it('reads the current configuration by default', () => {
    expect(isLocalPrivateHost()).toBe(false);
    store({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584/' });
    expect(isLocalPrivateHost()).toBe(true);
  });
});
