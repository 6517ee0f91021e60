import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { formatAmountInput, formatMinorUnits, parseAmount, toMinorUnits } from './amounts';

describe('parseAmount', () => {
  it.each([
    ['AED 1,250.5', 2, { major: 1250n, minor: 50n }],
    ['0.999', 2, { major: 0n, minor: 99n }],
    ['.', 2, { major: 0n, minor: 0n }],
    ['000120', 2, { major: 120n, minor: 0n }],
    ['  7.1  ', 3, { major: 7n, minor: 100n }],
    ['12.75', 0, { major: 12n, minor: 0n }],
    ['99999999999999999999999.99', 2, { major: 99999999999999999999999n, minor: 99n }],
  ] as const)('reads %j at %d decimals', (text, decimals, expected) => {
    expect(parseAmount(text, decimals)).toEqual(expected);
  });

  it.each([
    ['two full stops', '1.2.3'],
    ['an empty text', ''],
    ['a text without digits', 'AED'],
    ['a hyphen-minus', '-5'],
    ['a minus sign', '\u22125.00'],
    ['a sign after the currency', 'AED -1,250.00'],
    ['accounting brackets', '(1,250.00)'],
    ['digits of another script', '1\u06623'],
  ])('answers nothing for %s', (_name, text) => {
    expect(parseAmount(text, 2)).toBeUndefined();
  });

  it('combines major and minor exactly into minor units', () => {
    expect(toMinorUnits({ major: 1250n, minor: 5n }, 2)).toBe(125005n);
    expect(toMinorUnits(parseAmount('99999999999999999999999.99', 2)!, 2)).toBe(9999999999999999999999999n);
  });
});

describe('formatAmountInput', () => {
  it.each([
    ['1234567.891', 2, '1,234,567.89'],
    ['12.', 2, '12.'],
    ['12.34.56', 2, '12.34'],
    ['0005', 2, '5'],
    ['.', 2, '0.'],
    ['12.5', 0, '12'],
    ['AED 1,2a3', 2, '123'],
    ['', 2, ''],
    ['abc', 2, ''],
  ] as const)('turns %j at %d decimals into %j', (text, decimals, expected) => {
    expect(formatAmountInput(text, decimals)).toBe(expected);
  });
});

describe('formatMinorUnits', () => {
  it.each([
    [125000n, 2, '1,250.00'],
    [5n, 3, '0.005'],
    [1234567n, 0, '1,234,567'],
    [-150n, 2, '-1.50'],
    [0n, 4, '0.0000'],
    [9999999999999999999999999n, 2, '99,999,999,999,999,999,999,999.99'],
  ] as const)('writes %s at %d decimals as %j', (count, decimals, expected) => {
    expect(formatMinorUnits(count, decimals)).toBe(expected);
  });

  it('round-trips through parseAmount at every decimal place', () => {
    for (const decimals of [0, 1, 2, 3, 4]) {
      for (const count of [0n, 1n, 99n, 100n, 123456789n, 10n ** 30n + 7n]) {
        expect(toMinorUnits(parseAmount(formatMinorUnits(count, decimals), decimals)!, decimals)).toBe(count);
      }
    }
  });
});

describe('the money modules', () => {
  it.each(['amounts.ts', 'words.ts', 'series.ts', 'field-texts.ts'])('%s holds no floating-point number conversion', (file) => {
    const source = readFileSync(new URL(`./${file}`, import.meta.url), 'utf8');
    expect(source).not.toMatch(/parseFloat|Number\(/);
  });
});
