import { describe, expect, it } from 'vitest';
import { storageKeys } from '@/platform/storage';
import { clearLocalAccount, normaliseAccountRecord, normaliseAppType, readAccountRecord, storeAccountRecord } from './accountRecord';
import { useFakeBrowser } from './testing/fakeBrowser';

const browser = useFakeBrowser();

const emptyRecord = {
  deploymentMode: 'cloud',
  appType: 'REAL_ESTATE',
  accountId: '',
  deviceId: '',
  deviceName: '',
  platform: '',
  appVersion: '',
  accountName: '',
  accountEmail: '',
  companyName: '',
  companyAddress: '',
  companyLogoUrl: '',
  safetyPasswordRequired: false,
  safetyPasswordVerifier: null,
  registeredAt: '',
  lastSeenAt: null,
};

describe('normaliseAccountRecord', () => {
  it('a legacy record {"deploymentMode":"office-hybrid"} reads as private with every default', () => {
    browser.storage.setItem(storageKeys.registration, '{"deploymentMode":"office-hybrid"}');
    expect(readAccountRecord()).toEqual({ ...emptyRecord, deploymentMode: 'private' });
  });

  it('keeps carried values of any type, drops other keys, and defaults only missing or null ones', () => {
    const record = normaliseAccountRecord({
      deploymentMode: 'PRIVATE',
      appType: 'GENERAL',
      accountId: 42,
      deviceId: 'win-abc',
      companyName: null,
      safetyPasswordRequired: 'yes',
      lastSeenAt: '2026-01-01T00:00:00Z',
      token: 'dropped',
    });
    expect(record).toEqual({
      ...emptyRecord,
      appType: 'GENERAL',
      accountId: 42,
      deviceId: 'win-abc',
      safetyPasswordRequired: 'yes',
      lastSeenAt: '2026-01-01T00:00:00Z',
    });
    expect(Object.keys(record)).toEqual(Object.keys(emptyRecord));
  });

  it.each([
    ['GENERAL', 'GENERAL'],
    ['REAL_ESTATE', 'REAL_ESTATE'],
    ['general', 'REAL_ESTATE'],
    [undefined, 'REAL_ESTATE'],
  ])('app type %j reads as %j', (input, output) => {
    expect(normaliseAppType(input)).toBe(output);
  });
});

describe('reading the stored record', () => {
  it('no record reads as nothing', () => {
    expect(readAccountRecord()).toBeUndefined();
  });

  it.each(['{not json', 'null', '42', '"x"', '[]', '[{"deviceId":"a"}]'])(
    'the unreadable text %j is removed and treated as absent',
    (text) => {
      browser.storage.setItem(storageKeys.registration, text);
      expect(readAccountRecord()).toBeUndefined();
      expect(browser.storage.getItem(storageKeys.registration)).toBeNull();
    },
  );
});

describe('storing the record', () => {
  const verifier = 'pbkdf2_sha256$100000$salt$AAAA';

  it.each([
    ['the Private host’s own workstation', { mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584/' }, verifier],
    ['a paired workstation', { mode: 'private', apiBaseUrl: 'http://192.168.1.20:3584/' }, null],
    ['a cloud workstation', null, null],
  ])('on %s the verifier stored is %j', (_case, config, expected) => {
    if (config) browser.storage.setItem(storageKeys.runtimeConfig, JSON.stringify(config));
    const stored = storeAccountRecord({ deviceId: 'd1', safetyPasswordRequired: true, safetyPasswordVerifier: verifier });
    expect(stored.safetyPasswordVerifier).toBe(expected);
    expect(JSON.parse(browser.storage.getItem(storageKeys.registration)!)).toEqual(stored);
    expect(stored.safetyPasswordRequired).toBe(true);
  });

  it('logout removes record and configuration but keeps the device identity', () => {
    for (const key of Object.values(storageKeys)) browser.storage.setItem(key, '"kept?"');
    clearLocalAccount();
    expect(browser.storage.getItem(storageKeys.registration)).toBeNull();
    expect(browser.storage.getItem(storageKeys.runtimeConfig)).toBeNull();
    for (const key of [storageKeys.deviceId, storageKeys.deviceName, storageKeys.printPreferences, storageKeys.storageMigrationVersion]) {
      expect(browser.storage.getItem(key)).toBe('"kept?"');
    }
  });
});
