import { describe, expect, it } from 'vitest';
import { chequeNumberChoices, chequeNumberRange, savedChequeNumber, suggestChequeNumber, usedChequeNumbers } from './chequeNumbers';

const span = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

describe('suggestChequeNumber', () => {
  it.each([
    ['the next after the highest used', [100, 150], [...span(100, 110), 120], 121],
    ['one used in the middle', [100, 150], [105], 106],
    ['the highest used is the last: the lowest free', [100, 150], [100, 101, 150], 102],
    ['every number used: the first', [100, 150], span(100, 150), 100],
    ['nothing used: the first', [100, 150], [], 100],
    ['numbers outside the range do not count', [100, 150], [99, 151, 9000], 100],
    ['the next after the highest is used: the lowest free', [100, 105], [100, 102, 104, 105], 101],
    ['more than one page of used numbers (60 of them)', [100001, 100100], span(100001, 100060), 100061],
    ['a gap below sixty used numbers', [100001, 100100], [...span(100001, 100030), ...span(100032, 100100)], 100031],
    ['a range of one', [7, 7], [7], 7],
  ] as const)('%s', (_name, [start, end], used, expected) => {
    expect(suggestChequeNumber(chequeNumberRange(start, end), new Set(used))).toBe(expected);
  });

  it('has no suggestion without a range', () => {
    expect(suggestChequeNumber(null, new Set([1]))).toBeNull();
  });
});

describe('chequeNumberRange', () => {
  it.each([
    [100, 150, { start: 100, end: 150 }],
    [100, 100, { start: 100, end: 100 }],
    [150, 100, null],
    [null, 150, null],
    [100, undefined, null],
    [100.5, 150, null],
    ['100', 150, null],
    [1, 10_000, { start: 1, end: 10_000 }],
    [1, 10_001, null],
  ] as const)('%j to %j is %j', (start, end, expected) => {
    expect(chequeNumberRange(start, end)).toEqual(expected);
  });
});

describe('the numbers of the select and the number saved', () => {
  const range = chequeNumberRange(100, 103);

  it('lists the range and, for a reopened cheque, its own number where it falls', () => {
    expect(chequeNumberChoices(range, null)).toEqual([100, 101, 102, 103]);
    expect(chequeNumberChoices(range, 102)).toEqual([100, 101, 102, 103]);
    expect(chequeNumberChoices(range, 7)).toEqual([7, 100, 101, 102, 103]);
    expect(chequeNumberChoices(range, 200)).toEqual([100, 101, 102, 103, 200]);
    expect(chequeNumberChoices(null, 200)).toEqual([200]);
    expect(chequeNumberChoices(null, null)).toEqual([]);
  });

  it.each([
    ['a number of the range', '101', range, null, 101],
    ['no number', '', range, null, null],
    ['the sentinel', '__none__', range, null, null],
    ['a number outside the range', '200', range, null, null],
    ['a number with no range', '101', null, null, null],
    ['the reopened cheque’s own number outside the range', '200', range, 200, 200],
    ['the reopened cheque’s own number with no range known', '200', null, 200, 200],
  ] as const)('saves %s as %j', (_name, chosen, within, kept, expected) => {
    expect(savedChequeNumber(chosen, within, kept)).toBe(expected);
  });

  it('counts the integer numbers of the other saved cheques as used', () => {
    const cheques = [
      { id: 'a', chequeNumber: 100 },
      { id: 'b', chequeNumber: null },
      { id: 'c', chequeNumber: 101.5 },
      { id: 'd', chequeNumber: '102' },
      { id: 'e', chequeNumber: 103 },
    ];
    expect([...usedChequeNumbers(cheques, 'e')]).toEqual([100]);
    expect([...usedChequeNumbers(cheques, null)]).toEqual([100, 103]);
  });
});
