import { afterEach, describe, expect, it, vi } from 'vitest';
import { filterPayees, findSavedPayeeId, payeeNamesMatch } from './payeeNames';

const payees = [
  { id: 'p1', name: 'ACME Co Ltd' },
  { id: 'p2', name: 'Café Nour' },
  { id: 'p3', name: 'Harbour Trust' },
  { id: 'p4', name: 'acme co ltd' },
];

describe('payee names', () => {
  it.each([
    ['acme co ltd', 'ACME Co Ltd', true],
    ['  ACME   Co  Ltd ', 'ACME Co Ltd', true],
    ['Cafe Nour', 'Café Nour', false],
    ['café nour', 'Café Nour', true],
    ['ACME Co', 'ACME Co Ltd', false],
  ])('%j names %j: %s', (typed, saved, expected) => {
    expect(payeeNamesMatch(typed, saved)).toBe(expected);
  });

  it.each([
    ['', ['p1', 'p2', 'p3', 'p4']],
    ['   ', ['p1', 'p2', 'p3', 'p4']],
    ['acme  co', ['p1', 'p4']],
    ['TRUST', ['p3']],
    ['cafe', []],
  ])('the query %j lists %j in the list order', (query, ids) => {
    expect(filterPayees(payees, query).map((p) => p.id)).toEqual(ids);
  });

  it.each([
    ['Acme  co ltd', 'p1'],
    ['Harbour Trust', 'p3'],
    ['Cafe Nour', ''],
    ['', ''],
  ])('%j is the saved payee %j (the first that matches)', (payee, id) => {
    expect(findSavedPayeeId(payees, payee)).toBe(id);
  });
});

describe('payee names under the POSIX locale', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  // What a workstation under LANG=C.UTF-8 gets for the default locale: a
  // collation that orders by code point, telling letter cases apart.
  const RealCollator = Intl.Collator;
  function posixDefaultCollator(locales?: string | string[], options?: Intl.CollatorOptions) {
    return new RealCollator(locales ?? 'en-US-u-va-posix', options);
  }

  it('still takes a name in other letter case for the saved one, and an accent still tells names apart', async () => {
    expect(new RealCollator('en-US-u-va-posix', { sensitivity: 'accent' }).compare('Coastal', 'coastal')).not.toBe(0);
    vi.stubGlobal('Intl', { ...Intl, Collator: posixDefaultCollator });
    vi.resetModules();
    const names = await import('./payeeNames');
    expect(names.payeeNamesMatch('coastal LOGISTICS fze', 'Coastal Logistics FZE')).toBe(true);
    expect(names.payeeNamesMatch('  COASTAL   logistics FZE ', 'Coastal Logistics FZE')).toBe(true);
    // The Greek final sigma lowers as the host lowers it.
    expect(names.payeeNamesMatch('ΟΔΟΣ', 'οδος')).toBe(true);
    expect(names.payeeNamesMatch('Cafe Nour', 'CAFÉ NOUR')).toBe(false);
    expect(names.findSavedPayeeId([{ id: 'p9', name: 'Coastal Logistics FZE' }], 'coastal logistics fze')).toBe('p9');
  });
});
