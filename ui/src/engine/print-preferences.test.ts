import { afterEach, describe, expect, it, vi } from 'vitest';
import { STORAGE_FULL, STORAGE_REFUSED } from '@/platform/storage';
import { MemoryStorage } from '@/platform/testing/memoryStorage';
import {
  PRINT_PREFERENCES_STORAGE_KEY,
  printPreferencesOrDefault,
  readStoredPrintPreferences,
  savePrintPreferences,
} from './print-preferences';

/** The page's storage, holding `initial` under the preferences key when given. */
function memoryStorage(initial?: string): MemoryStorage {
  const storage = new MemoryStorage();
  if (initial !== undefined) storage.setItem(PRINT_PREFERENCES_STORAGE_KEY, initial);
  Object.assign(globalThis, { localStorage: storage });
  return storage;
}

afterEach(() => {
  delete (globalThis as { localStorage?: unknown }).localStorage;
});

describe('stored print preferences', () => {
  it('answers null outside a window and when nothing is stored', () => {
    expect(readStoredPrintPreferences()).toBeNull();
    memoryStorage();
    expect(readStoredPrintPreferences()).toBeNull();
  });

  it.each([
    ['text that is not JSON', '{orient'],
    ['an orientation outside the two values', '{"orientation":"upright","alignment":"top-left"}'],
    ['an alignment outside the six values', '{"orientation":"portrait","alignment":"middle"}'],
    ['a JSON value that is no object', '"portrait"'],
    ['null', 'null'],
  ])('removes %s and answers null', (_name, text) => {
    const storage = memoryStorage(text);
    expect(readStoredPrintPreferences()).toBeNull();
    expect(storage.getItem(PRINT_PREFERENCES_STORAGE_KEY)).toBeNull();
    expect(printPreferencesOrDefault()).toEqual({ orientation: 'portrait', alignment: 'top-left', flipHorizontal: false, flipVertical: false });
  });

  it('reads flips as true only for the boolean true and drops other keys', () => {
    memoryStorage('{"orientation":"landscape","alignment":"bottom-right","flipHorizontal":"true","flipVertical":true,"extra":1}');
    expect(readStoredPrintPreferences()).toEqual({ orientation: 'landscape', alignment: 'bottom-right', flipHorizontal: false, flipVertical: true });
  });

  it('saves a record as JSON and answers it unchanged', () => {
    const storage = memoryStorage();
    const record = { orientation: 'landscape', alignment: 'top-center', flipHorizontal: true, flipVertical: false } as const;
    expect(savePrintPreferences(record)).toBe(record);
    expect(JSON.parse(storage.getItem(PRINT_PREFERENCES_STORAGE_KEY)!)).toEqual(record);
    expect(readStoredPrintPreferences()).toEqual(record);
  });

  it('a write that cannot be made throws instead of vanishing', () => {
    const record = { orientation: 'portrait', alignment: 'top-left', flipHorizontal: false, flipVertical: false } as const;
    expect(() => savePrintPreferences(record)).toThrow(new Error('Local storage is not available.'));
    const storage = memoryStorage();
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {});
    for (const [refusal, text] of [
      [new DOMException('The quota has been exceeded.', 'QuotaExceededError'), STORAGE_FULL],
      [new DOMException('The operation is insecure.', 'SecurityError'), STORAGE_REFUSED],
    ] as const) {
      storage.setItem = () => {
        throw refusal;
      };
      expect(() => savePrintPreferences(record)).toThrow(new Error(text));
      expect(console).toHaveBeenLastCalledWith('Local storage refused a write.', refusal);
    }
    console.mockRestore();
  });
});
