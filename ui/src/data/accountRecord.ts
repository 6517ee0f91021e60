// This workstation's account record. It is stored normalised and read afresh
// for every request, whose X-Device-Id header it supplies.

import { readStorageJson, removeStorageKey, storageKeys, writeStorageText } from '@/platform/storage';
import { isObject } from './json';
import type { AccountRecord, AppType } from './records';
import { clearRuntimeConfig, isLocalPrivateHost } from './runtimeConfig';

export function normaliseAppType(value: unknown): AppType {
  return value === 'GENERAL' ? 'GENERAL' : 'REAL_ESTATE';
}

/** Keys taken over unchanged, of whatever type; only a missing or null value takes the default. */
const carriedKeys = [
  ['accountId', ''],
  ['deviceId', ''],
  ['deviceName', ''],
  ['platform', ''],
  ['appVersion', ''],
  ['accountName', ''],
  ['accountEmail', ''],
  ['companyName', ''],
  ['companyAddress', ''],
  ['companyLogoUrl', ''],
  ['safetyPasswordRequired', false],
  ['safetyPasswordVerifier', null],
  ['registeredAt', ''],
  ['lastSeenAt', null],
] as const;

/** Builds the record key by key; every other key of the input is dropped. */
export function normaliseAccountRecord(input: unknown): AccountRecord {
  const source = isObject(input) ? input : {};
  const record: Record<string, unknown> = {
    deploymentMode:
      source.deploymentMode === 'private' || source.deploymentMode === 'office-hybrid' ? 'private' : 'cloud',
    appType: normaliseAppType(source.appType),
  };
  for (const [key, fallback] of carriedKeys) {
    const value = source[key];
    record[key] = value === undefined || value === null ? fallback : value;
  }
  return record as unknown as AccountRecord;
}

/**
 * An unreadable record (not JSON, or JSON that is not an object) is removed
 * and treated as absent, so the page starts over without an account instead
 * of sending requests as nobody.
 */
export function readAccountRecord(): AccountRecord | undefined {
  const parsed = readStorageJson(storageKeys.registration);
  if (!isObject(parsed)) {
    removeStorageKey(storageKeys.registration);
    return undefined;
  }
  return normaliseAccountRecord(parsed);
}

/**
 * The safety-password verifier is a password-derived secret that only the
 * Private host's own workstation needs (it hands it to its host); paired and
 * cloud workstations never keep it.
 */
export function storeAccountRecord(input: unknown): AccountRecord {
  const record = normaliseAccountRecord(input);
  if (!isLocalPrivateHost()) record.safetyPasswordVerifier = null;
  writeStorageText(storageKeys.registration, JSON.stringify(record));
  return record;
}

/** Logout: the device identity, print preferences and migration version stay. */
export function clearLocalAccount(): void {
  removeStorageKey(storageKeys.registration);
  clearRuntimeConfig();
}
