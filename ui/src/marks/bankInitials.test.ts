import { describe, expect, it } from 'vitest';
import { bankInitials } from './bankInitials';

describe('bank initials', () => {
  it.each([
    ['  harbour   trust bank ', 'HT'],
    ['Harbour Trust Bank', 'HT'],
    ['Mashreq', 'M'],
    ['emirates\tnbd', 'EN'],
    ['بنك دبي', 'بد'],
    ['𝔸lpha beta', '𝔸B'],
    ['   ', ''],
    ['', ''],
  ])('%j shows %j', (name, initials) => {
    expect(bankInitials(name)).toBe(initials);
  });
});
