import { readStorageJson, removeStorageKey, storageKeys, writeStorageText } from '@/platform/storage';
import type { PrintAlignment, PrintOrientation, PrintPreferences } from './types';

export const PRINT_PREFERENCES_STORAGE_KEY = storageKeys.printPreferences;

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

function isPrintOrientation(value: unknown): value is PrintOrientation {
  return PRINT_ORIENTATIONS.includes(value as PrintOrientation);
}

function isPrintAlignment(value: unknown): value is PrintAlignment {
  return PRINT_ALIGNMENTS.includes(value as PrintAlignment);
}

/** The stored record, or null (nothing stored). A record that does not validate is removed. */
export function readStoredPrintPreferences(): PrintPreferences | null {
  const value = readStorageJson(PRINT_PREFERENCES_STORAGE_KEY);
  if (typeof value === 'object' && value !== null) {
    const record = value as Record<string, unknown>;
    if (isPrintOrientation(record.orientation) && isPrintAlignment(record.alignment)) {
      return {
        orientation: record.orientation,
        alignment: record.alignment,
        flipHorizontal: record.flipHorizontal === true,
        flipVertical: record.flipVertical === true,
      };
    }
  }
  removeStorageKey(PRINT_PREFERENCES_STORAGE_KEY);
  return null;
}

export function printPreferencesOrDefault(): PrintPreferences {
  return readStoredPrintPreferences() ?? { ...defaultPrintPreferences };
}

/**
 * Stores the record as JSON and answers it unchanged; the panel validates
 * what it offers. A write that cannot be made throws, and the caller shows
 * the failure: the user would otherwise print with settings never kept.
 */
export function savePrintPreferences(preferences: PrintPreferences): PrintPreferences {
  writeStorageText(PRINT_PREFERENCES_STORAGE_KEY, JSON.stringify(preferences));
  return preferences;
}
