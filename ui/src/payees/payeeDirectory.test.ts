import { describe, expect, it } from 'vitest';
import { addedDateText, canAddPayee, canSaveEdit, isDuplicatePayeeName, payeeContactLine } from './payeeDirectory';

const saved = [{ name: 'ACME Trading' }, { name: 'Café Nour' }, { name: 'Blue Sky LLC' }];

describe('the payees directory’s name checks', () => {
  it.each([
    ['the same name in other letter case', 'acme trading', true, false],
    ['the same name with blanks around and between', '  ACME    Trading ', true, false],
    ['a name that differs only in an accent', 'Cafe Nour', false, true],
    ['the accented name itself', 'CAFÉ NOUR', true, false],
    ['a new name', 'Harbour Lettings', false, true],
    ['a part of a saved name', 'ACME', false, true],
    ['blanks only', '   ', false, false],
  ])('%s: duplicate %j, can be added %j', (_name, typed, duplicate, addable) => {
    expect(isDuplicatePayeeName(saved, typed)).toBe(duplicate);
    expect(canAddPayee(saved, typed, false)).toBe(addable);
  });

  it('nothing is added or edited while a save runs', () => {
    expect(canAddPayee(saved, 'Harbour Lettings', true)).toBe(false);
    expect(canSaveEdit('Harbour Lettings', true)).toBe(false);
  });

  it.each([
    ['a saved name: the server decides', 'ACME Trading', true],
    ['blanks only', ' \t', false],
  ])('an edit to %s can be saved: %j', (_name, typed, expected) => {
    expect(canSaveEdit(typed, false)).toBe(expected);
  });
});

describe('a payee card’s texts', () => {
  it.each([
    [{ phone: '+971 50 000 0000', address: 'Marina Tower' }, '+971 50 000 0000 · Marina Tower'],
    [{ phone: null, address: 'Marina Tower' }, 'Marina Tower'],
    [{ phone: '050', address: null }, '050'],
    [{ phone: null, address: null }, ''],
  ])('%j reads %j', (payee, line) => {
    expect(payeeContactLine(payee)).toBe(line);
  });

  it('dates the addition day first, as the other screens do', () => {
    expect(addedDateText('2026-12-16T10:00:00.000Z')).toBe('16 Dec 2026');
    expect(addedDateText(undefined)).toBe('');
    expect(addedDateText('yesterday')).toBe('');
  });
});
