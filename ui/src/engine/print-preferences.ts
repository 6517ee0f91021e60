import type { PrintAlignment, PrintOrientation, PrintPreferences } from './types';

export const PRINT_PREFERENCES_STORAGE_KEY = 'tallyquiverpro.printPreferences';

export const PRINT_ORIENTATIONS: readonly PrintOrientation[] = ['portrait', 'landscape'];

export const PRINT_ALIGNMENTS: readonly PrintAlignment[] = [
  'top-left',
  'top-center',
  'top-right',
  'bottom-left',
  'bottom-center',
  'bottom-right',
];

/** What the print-alignment panel starts from; printing with nothing stored does not use it. */
export const defaultPrintPreferences: Readonly<PrintPreferences> = Object.freeze({
  orientation: 'portrait',
  alignment: 'top-left',
  flipHorizontal: false,
  flipVertical: false,
});

/** The storage the preferences live in; the window's local storage by default. */
export type PreferenceStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

function windowStorage(): PreferenceStorage | null {
  if (typeof window === 'undefined') return null;
  try {
    return window.localStorage ?? null;
  } catch {
    // A storage the browser refuses (privacy settings) reads as no storage.
    return null;
  }
}

/** The stored record, or null. A record that does not validate is removed. */
export function readStoredPrintPreferences(
  storage: PreferenceStorage | null = windowStorage(),
): PrintPreferences | null {
  if (!storage) return null;
  const text = storage.getItem(PRINT_PREFERENCES_STORAGE_KEY);
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    value = undefined;
  }
  if (
    typeof value === 'object' &&
    value !== null &&
    PRINT_ORIENTATIONS.includes((value as { orientation?: unknown }).orientation as PrintOrientation) &&
    PRINT_ALIGNMENTS.includes((value as { alignment?: unknown }).alignment as PrintAlignment)
  ) {
    const record = value as Record<string, unknown>;
    return {
      orientation: record.orientation as PrintOrientation,
      alignment: record.alignment as PrintAlignment,
      flipHorizontal: record.flipHorizontal === true,
      flipVertical: record.flipVertical === true,
    };
  }
  storage.removeItem(PRINT_PREFERENCES_STORAGE_KEY);
  return null;
}

export function printPreferencesOrDefault(
  storage: PreferenceStorage | null = windowStorage(),
): PrintPreferences {
  return readStoredPrintPreferences(storage) ?? { ...defaultPrintPreferences };
}

/** Stores the record as JSON and answers it unchanged; the panel validates what it offers. */
export function savePrintPreferences(
  preferences: PrintPreferences,
  storage: PreferenceStorage | null = windowStorage(),
): PrintPreferences {
  storage?.setItem(PRINT_PREFERENCES_STORAGE_KEY, JSON.stringify(preferences));
  return preferences;
}
