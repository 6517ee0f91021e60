// The page's local storage keys and the only module that reaches local
// storage. A web view without storage (or one that refuses access) reads as
// empty, so every reader falls back to its default instead of failing the
// page; a write that cannot be made fails loudly, and its caller tells the
// user.

export const storageKeys = {
  runtimeConfig: 'tallyquiverpro.runtimeConfig',
  registration: 'tallyquiverpro.registration',
  deviceId: 'tallyquiverpro.deviceId',
  deviceName: 'tallyquiverpro.deviceName',
  printPreferences: 'tallyquiverpro.printPreferences',
  storageMigrationVersion: 'tallyquiverpro.storageMigrationVersion',
  /** Obsolete: template overrides live on the back end now. */
  templateOverrides: 'tallyquiverpro.templateOverrides',
  /** Obsolete: an older build's theme choice; the page has one look. */
  theme: 'theme',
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

/** The stored JSON value; undefined when nothing is stored or the text is not JSON. */
export function readStorageJson(key: string): unknown {
  const text = readStorageText(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/**
 * Writes fail loudly: losing an account record, a device id or the print
 * settings silently would be worse. The failure is the storage's own (a full
 * quota) or "Local storage is not available.".
 */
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
