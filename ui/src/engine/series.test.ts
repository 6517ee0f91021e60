import { describe, expect, it } from 'vitest';
import { formatChequeDate, today } from './dates';
import { generateChequeSeries, MAX_JOB_CHEQUES, type ChequeSeriesInput } from './series';
import { template, tenPerChar } from './test-fixtures';

function series(overrides: Partial<ChequeSeriesInput>) {
  return generateChequeSeries(
    {
      template: template(),
      payee: 'Acme',
      crossing: 'A/C Payee',
      memo: 'Rent',
      currencyCode: 'AED',
      decimalPlaces: 2,
      amountInput: '100.00',
      mode: 'split',
      frequency: '1m',
      chequeCount: 3,
      startDate: '31/01/2026',
      ...overrides,
    },
    { measureText: tenPerChar },
  );
}

describe('generateChequeSeries amounts', () => {
  it.each([
    ['split of 100.00 over 3', { amountInput: '100.00', chequeCount: 3 }, ['33.33', '33.33', '33.34']],
    ['split of 100.00 over 7', { amountInput: '100.00', chequeCount: 7 }, [...Array(6).fill('14.28'), '14.32']],
    ['split of 0.01 over 3', { amountInput: '0.01', chequeCount: 3 }, ['0.00', '0.00', '0.01']],
    ['repeat normalises the typed text', { mode: 'repeat', amountInput: '1250', chequeCount: 3 }, ['1,250.00', '1,250.00', '1,250.00']],
    ['contract splits like split', { mode: 'contract', frequency: '12m', amountInput: '1,000', chequeCount: 4 }, ['250.00', '250.00', '250.00', '250.00']],
    ['an unparsed amount is kept as typed', { amountInput: '', chequeCount: 2 }, ['', '']],
    ['a negative amount is kept as typed', { amountInput: '-50', chequeCount: 2 }, ['-50', '-50']],
    // At 3 or 4 places the shares stay whole hundredths, so every cheque has words.
    ['split of 10.000 over 3 at 3 places', { amountInput: '10.000', decimalPlaces: 3, chequeCount: 3 }, ['3.330', '3.330', '3.340']],
    ['split of 1.0000 over 3 at 4 places', { amountInput: '1.0000', decimalPlaces: 4, mode: 'contract', frequency: '12m' }, ['0.3300', '0.3300', '0.3400']],
    ['a huge amount stays exact', { mode: 'repeat', amountInput: '99999999999999999999999.99', chequeCount: 1 }, ['99,999,999,999,999,999,999,999.99']],
  ] as const)('%s', (_name, overrides, amounts) => {
    expect(series(overrides).map((c) => c.amount)).toEqual(amounts);
  });

  it('spells each cheque its own amount and none for an unparsed one', () => {
    const tiny = series({ amountInput: '0.01', chequeCount: 3 });
    expect(tiny.map((c) => c.amountWordsLine1)).toEqual(['Zero Only', 'Zero Only', 'Zero Dirhams and One Fil Only']);
    expect(series({ amountInput: 'abc' }).every((c) => c.amountWordsLine1 === '' && c.amountWordsLine2 === '')).toBe(true);
  });

  it('numbers and names the cheques from 0 and copies the shared texts', () => {
    const third = series({})[2]!;
    expect(third).toMatchObject({ id: 'split-2', number: 3, payee: 'Acme', crossing: 'A/C Payee', memo: 'Rent' });
  });
});

describe('generateChequeSeries dates and counts', () => {
  const dates = (overrides: Partial<ChequeSeriesInput>) => series(overrides).map((c) => c.date);
  const offsets = (overrides: Partial<ChequeSeriesInput>) =>
    series({ startDate: '01/01/2026', ...overrides }).map((c) => {
      const [, month, year] = c.date.split('/').map((part) => parseInt(part, 10));
      return (year! - 2026) * 12 + month! - 1;
    });

  it('repeats monthly from the start, the day coming back after a short month', () => {
    expect(dates({ chequeCount: 4 })).toEqual(['31/01/2026', '28/02/2026', '31/03/2026', '30/04/2026']);
    expect(dates({ startDate: '29/02/2028', frequency: '12m', chequeCount: 2 })).toEqual(['29/02/2028', '28/02/2029']);
  });

  it.each([
    ['12 months over 4', '12m', 4, [0, 3, 6, 9]],
    ['12 months over 5', '12m', 5, [0, 2, 5, 7, 10]],
    ['3 months over 6', '3m', 6, [0, 1, 1, 2, 2, 3]],
  ] as const)('spreads a contract of %s', (_name, frequency, chequeCount, expected) => {
    expect(offsets({ mode: 'contract', frequency, chequeCount })).toEqual(expected);
  });

  it.each([
    ['0', 0, 1], ['-2', -2, 1], ['"abc"', 'abc', 1], ['3.7', 3.7, 3], ['"4"', '4', 4], ['missing', undefined, 1],
    ['NaN', Number.NaN, 1], ['501', 501, MAX_JOB_CHEQUES], ['Infinity', Number.POSITIVE_INFINITY, 1],
  ] as const)('a count of %s gives %d cheques', (_name, chequeCount, expected) => {
    expect(series({ chequeCount })).toHaveLength(expected);
  });

  it.each([['abc'], ['0m'], [''], ['-3m']])('a frequency of %j counts as one month', (frequency) => {
    expect(dates({ frequency, chequeCount: 2 })).toEqual(['31/01/2026', '28/02/2026']);
  });

  it('starts today when the start date does not parse', () => {
    expect(series({ startDate: '2026-01-31', chequeCount: 1 })[0]!.date).toBe(formatChequeDate(today()));
  });
});
