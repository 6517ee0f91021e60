// The page's local storage keys and the one guarded way to reach them. A web
// view without storage (or one that refuses access) reads as empty, so every
// reader falls back to its default instead of failing the page.

export const storageKeys = {
  runtimeConfig: 'tallyquiverpro.runtimeConfig',
  registration: 'tallyquiverpro.registration',
  deviceId: 'tallyquiverpro.deviceId',
  deviceName: 'tallyquiverpro.deviceName',
  printPreferences: 'tallyquiverpro.printPreferences',
  storageMigrationVersion: 'tallyquiverpro.storageMigrationVersion',
  /** Obsolete: template overrides live on the back end now. */
  templateOverrides: 'tallyquiverpro.templateOverrides',
} as const;

function storage(): Storage | null {
  try {
    return typeof globalThis.localStorage === 'undefined' ? null : globalThis.localStorage;
  } catch {
    return null;
  }
}

export function readStorageText(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Writes fail loudly: losing an account record or a device id silently would be worse. */
export function writeStorageText(key: string, value: string): void {
  const store = storage();
  if (!store) throw new Error('Local storage is not available.');
  store.setItem(key, value);
}

export function removeStorageKey(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch {
    // Nothing to remove from a storage that cannot be reached.
  }
}
