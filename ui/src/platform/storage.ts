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

export const STORAGE_FULL = "VELLUMO's storage on this computer is full, so this was not saved.";
export const STORAGE_REFUSED = 'VELLUMO could not write to its storage on this computer, so this was not saved.';

/**
 * Writes fail loudly: losing an account record, a device id or the print
 * settings silently would be worse. A refusal says so in words (the storage's
 * own text, "The quota has been exceeded.", goes to the console); without a
 * storage at all the failure is "Local storage is not available.".
 */
export function writeStorageText(key: string, value: string): void {
  const store = storage();
  if (!store) throw new Error('Local storage is not available.');
  try {
    store.setItem(key, value);
  } catch (failure) {
    console.error('Local storage refused a write.', failure);
    const full = typeof DOMException !== 'undefined' && failure instanceof DOMException && failure.name === 'QuotaExceededError';
    throw new Error(full ? STORAGE_FULL : STORAGE_REFUSED);
  }
}

export function removeStorageKey(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch {
    // Nothing to remove from a storage that cannot be reached.
  }
}
