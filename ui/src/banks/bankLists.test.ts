import { describe, expect, it } from 'vitest';
import type { Bank } from '@/data';
import { administeredBanks, bankDeleteText, banksOncePerId } from './bankLists';

const bank = (id: string, extra: Partial<Bank> = {}): Bank => ({ id, name: id, ...extra });

describe('the bank list', () => {
  it('shows own banks and catalog banks holding the user’s templates, in the served order', () => {
    const served = [
      bank('own-empty', { source: 'user', customTemplateCount: 0 }),
      bank('catalog-used', { source: 'catalog', customTemplateCount: 2 }),
      bank('catalog-unused', { source: 'catalog', customTemplateCount: 0 }),
      bank('catalog-uncounted', { source: 'catalog' }),
      bank('own-used', { source: 'user', customTemplateCount: 1 }),
    ];
    expect(administeredBanks(served).map((b) => b.id)).toEqual(['own-empty', 'catalog-used', 'own-used']);
  });
});

describe('the "Select bank" list', () => {
  it('holds each id once, at its first place, with its last record', () => {
    const served = [
      bank('a', { name: 'A catalog', source: 'catalog' }),
      bank('b'),
      bank('a', { name: 'A own', source: 'user' }),
      bank('c'),
      bank('b', { name: 'B again' }),
    ];
    expect(banksOncePerId(served).map((b) => [b.id, b.name])).toEqual([
      ['a', 'A own'],
      ['b', 'B again'],
      ['c', 'c'],
    ]);
  });
});

describe('"Delete bank?"', () => {
  it.each([
    [null, 'This will remove the selected bank from your banks list.'],
    [bank('x', { name: 'Harbour Trust Bank', templateCount: 0 }), 'This will remove Harbour Trust Bank from your banks list.'],
    [bank('x', { name: 'Harbour Trust Bank' }), 'This will remove Harbour Trust Bank from your banks list.'],
    [bank('x', { name: 'Harbour Trust Bank', templateCount: 1 }), 'This will remove Harbour Trust Bank and its 1 cheque template from your banks list.'],
    [bank('x', { name: 'Harbour Trust Bank', templateCount: 3 }), 'This will remove Harbour Trust Bank and its 3 cheque templates from your banks list.'],
  ])('%j reads %j', (target, text) => {
    expect(bankDeleteText(target)).toBe(text);
  });
});
