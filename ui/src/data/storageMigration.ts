import { readStorageText, removeStorageKey, storageKeys, writeStorageText } from '@/platform/storage';

export const STORAGE_SCHEMA_VERSION = 1;

/** Runs once, synchronously, before the page first renders. */
export function runStorageMigration(): void {
  const version = Number.parseInt(readStorageText(storageKeys.storageMigrationVersion) ?? '', 10);
  const current = Number.isNaN(version) ? 0 : version;
  // Template overrides used to live in local storage; the back end holds them now.
  if (current < 1) removeStorageKey(storageKeys.templateOverrides);
  writeStorageText(storageKeys.storageMigrationVersion, String(STORAGE_SCHEMA_VERSION));
}
