import { describe, expect, it } from 'vitest';
import { generateChequeSeries } from './series';
import { cheque, field, template } from './test-fixtures';
import { chequesWithoutWords, withoutWordsMessage } from './unspelled-amounts';
import { findCurrency } from './words';

/** The cheque a series makes of this amount: the words the print would carry. */
function composed(amountInput: string, decimalPlaces: number, number = 1) {
  const [made] = generateChequeSeries(
    {
      template: template(),
      payee: 'Acme',
      crossing: 'no_crossing',
      memo: '',
      currencyCode: 'AED',
      decimalPlaces,
      amountInput,
      mode: 'repeat',
      frequency: '1m',
      chequeCount: 1,
      startDate: '01/12/2026',
    },
    { measureText: (text) => text.length * 10 },
  );
  return { ...made!, number, id: `c-${number}` };
}

describe('a print of cheques without words', () => {
  it.each([
    ['1.005', 3, true],
    ['1.0001', 4, true],
    ['12,345.6789', 4, true],
    ['1.250', 3, false],
    ['1.2500', 4, false],
    ['1.25', 2, false],
    ['1', 0, false],
    // No amount prints no figures either: nothing is stated once only.
    ['', 3, false],
  ] as const)('%j at %i places is refused: %s', (amount, places, refused) => {
    expect(chequesWithoutWords(template(), [composed(amount, places)])).toHaveLength(refused ? 1 : 0);
  });

  it('refuses figures beside empty words only where the words would print', () => {
    const blank = cheque({ amount: '1.005', amountWordsLine1: '', amountWordsLine2: '' });
    expect(chequesWithoutWords(template(), [blank])).toEqual([blank]);
    // Switched off on this cheque, or not on the template: nothing is missing.
    expect(chequesWithoutWords(template(), [blank], () => ({ amount_words_line_1: false, amount_words_line_2: false }))).toEqual([]);
    expect(chequesWithoutWords(template(), [blank], () => ({ amount_words_line_1: false }))).toEqual([blank]);
    expect(chequesWithoutWords(template({ fields: [field('amount_numbers')] }), [blank])).toEqual([]);
    expect(chequesWithoutWords(template(), [cheque()])).toEqual([]);
  });

  it('says which cheques and why, in the currency’s minor unit', () => {
    const aed = findCurrency('AED');
    expect(withoutWordsMessage([composed('1.005', 3, 2)], aed, 3)).toBe(
      'Cheque 2 cannot be printed: its amount has a fraction of a fil, which has no words. Use at most 2 decimal places.',
    );
    expect(withoutWordsMessage([composed('1.005', 3, 2), composed('2.001', 3, 5), composed('0.0001', 4, 7)], findCurrency('USD'), 3)).toBe(
      'Cheques 2, 5 and 7 cannot be printed: their amounts have a fraction of a cent, which has no words. Use at most 2 decimal places.',
    );
    expect(withoutWordsMessage([composed('1.005', 3)], aed, 3, 'This cheque')).toBe(
      'This cheque cannot be printed: its amount has a fraction of a fil, which has no words. Use at most 2 decimal places.',
    );
    expect(withoutWordsMessage([cheque({ amount: 'n/a', amountWordsLine1: '' })], aed, 2)).toBe(
      'Cheque 1 cannot be printed: its amount is not a number, so it has no amount in words.',
    );
  });
});
