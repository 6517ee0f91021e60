import { describe, expect, it } from 'vitest';
import {
  PRINT_PREFERENCES_STORAGE_KEY,
  printPreferencesOrDefault,
  readStoredPrintPreferences,
  savePrintPreferences,
  type PreferenceStorage,
} from './print-preferences';

function memoryStorage(initial?: string): PreferenceStorage & { map: Map<string, string> } {
  const map = new Map<string, string>();
  if (initial !== undefined) map.set(PRINT_PREFERENCES_STORAGE_KEY, initial);
  return {
    map,
    getItem: (key) => map.get(key) ?? null,
    setItem: (key, value) => void map.set(key, value),
    removeItem: (key) => void map.delete(key),
  };
}

describe('stored print preferences', () => {
  it('answers null outside a window and when nothing is stored', () => {
    expect(readStoredPrintPreferences()).toBeNull();
    expect(readStoredPrintPreferences(memoryStorage())).toBeNull();
  });

  it.each([
    ['text that is not JSON', '{orient'],
    ['an orientation outside the two values', '{"orientation":"upright","alignment":"top-left"}'],
    ['an alignment outside the six values', '{"orientation":"portrait","alignment":"middle"}'],
    ['a JSON value that is no object', '"portrait"'],
    ['null', 'null'],
  ])('removes %s and answers null', (_name, text) => {
    const storage = memoryStorage(text);
    expect(readStoredPrintPreferences(storage)).toBeNull();
    expect(storage.map.has(PRINT_PREFERENCES_STORAGE_KEY)).toBe(false);
    expect(printPreferencesOrDefault(storage)).toEqual({ orientation: 'portrait', alignment: 'top-left', flipHorizontal: false, flipVertical: false });
  });

  it('reads flips as true only for the boolean true and drops other keys', () => {
    const storage = memoryStorage('{"orientation":"landscape","alignment":"bottom-right","flipHorizontal":"true","flipVertical":true,"extra":1}');
    expect(readStoredPrintPreferences(storage)).toEqual({ orientation: 'landscape', alignment: 'bottom-right', flipHorizontal: false, flipVertical: true });
  });

  it('saves a record as JSON and answers it unchanged', () => {
    const storage = memoryStorage();
    const record = { orientation: 'landscape', alignment: 'top-center', flipHorizontal: true, flipVertical: false } as const;
    expect(savePrintPreferences(record, storage)).toBe(record);
    expect(JSON.parse(storage.map.get(PRINT_PREFERENCES_STORAGE_KEY)!)).toEqual(record);
    expect(readStoredPrintPreferences(storage)).toEqual(record);
  });
});
