import { describe, expect, it } from 'vitest';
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
