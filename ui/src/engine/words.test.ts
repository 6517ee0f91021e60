import { describe, expect, it } from 'vitest';
import { parseAmount } from './amounts';
import { amountToWords, currencyTable, findCurrency, numberToWords } from './words';

describe('numberToWords', () => {
  it.each([
    [0n, 'Zero'], [19n, 'Nineteen'], [20n, 'Twenty'], [21n, 'Twenty One'], [100n, 'One Hundred'],
    [105n, 'One Hundred Five'], [999n, 'Nine Hundred Ninety Nine'], [1250n, 'One Thousand Two Hundred Fifty'],
    [1000001n, 'One Million One'], [10n ** 21n, 'One Thousand Quintillion'],
    [123456789012n, 'One Hundred Twenty Three Billion Four Hundred Fifty Six Million Seven Hundred Eighty Nine Thousand Twelve'],
  ])('spells %s as %j', (n, words) => {
    expect(numberToWords(n)).toBe(words);
  });
});

describe('amountToWords', () => {
  it.each([
    ['AED', 2, '1,250.00', 'One Thousand Two Hundred Fifty Only'],
    ['AED', 2, '1,250.75', 'One Thousand Two Hundred Fifty Dirhams and Seventy Five Fils Only'],
    ['AED', 2, '1.01', 'One Dirham and One Fil Only'],
    ['AED', 2, '0.50', 'Zero Dirhams and Fifty Fils Only'],
    ['AED', 2, '0.00', 'Zero Only'],
    ['GBP', 2, '2.01', 'Two Pounds and One Penny Only'],
    ['SAR', 2, '1.10', 'One Riyal and Ten Halalas Only'],
    ['USD', 0, '100,000', 'One Hundred Thousand Only'],
    ['EUR', 2, '2,000,000,000.00', 'Two Billion Only'],
    ['AED', 2, '1,000,000,000,000,000,000.00', 'One Quintillion Only'],
    ['AED', 2, '1,000,000,000,000,000,000,000.00', 'One Thousand Quintillion Only'],
    ['JPY', 2, '3.03', 'Three Dirhams and Three Fils Only'],
    ['', 2, '1.00', 'One Only'],
    // The words name hundredths whatever the decimal places in force.
    ['AED', 1, '10.5', 'Ten Dirhams and Fifty Fils Only'],
    ['AED', 3, '1.050', 'One Dirham and Five Fils Only'],
    ['AED', 4, '2.0100', 'Two Dirhams and One Fil Only'],
    ['AED', 3, '1.005', ''],
    ['AED', 4, '1.0001', ''],
    ['AED', 0, '7.99', 'Seven Only'],
  ] as const)('%s at %d decimals: %s', (code, decimals, text, phrase) => {
    expect(amountToWords(parseAmount(text, decimals)!, findCurrency(code), decimals)).toBe(phrase);
  });

  it('keeps the five currencies in their offered order', () => {
    expect(currencyTable.map((row) => row.code)).toEqual(['AED', 'USD', 'EUR', 'GBP', 'SAR']);
  });
});
