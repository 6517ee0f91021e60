import { describe, expect, it } from 'vitest';
import { importHeaderField, mapImportRow } from './chequeImportColumns';
import {
  importAmountError,
  importValueText,
  normaliseImportHeader,
  parseImportAmount,
  readImportAmount,
  parseImportCrossing,
  parseImportCurrency,
  parseImportDate,
  parseImportDecimalPlaces,
} from './importValues';
import { describeInTimeZones } from './testTimeZones';

describeInTimeZones('import dates in %s', () => {

  it.each([
    ['15/05/2026', '15/05/2026'],
    ['2026-05-15', '15/05/2026'],
    ['5-5-2026', '05/05/2026'],
    ['05/06/2026', '05/06/2026'],
    ['2026/6-5', '05/06/2026'],
    [' 1/12/2026 ', '01/12/2026'],
    ['29/02/2028', '29/02/2028'],
    // Not real days, not day-first or year-first, or no date at all.
    ['31/02/2026', undefined],
    ['31/04/2026', undefined],
    ['29/02/2027', undefined],
    ['May 15', undefined],
    ['15.05.2026', undefined],
    ['15/05/26', undefined],
    ['2026-05-15T00:00:00', undefined],
    ['', undefined],
    ['46157', undefined],
  ])('the text %j is %j', (text, date) => {
    expect(parseImportDate(text)).toBe(date);
  });

  it.each([
    [46157, '15/05/2026'],
    [46157.75, '15/05/2026'],
    [1, '01/01/1900'],
    [59, '28/02/1900'],
    [61, '01/03/1900'],
    [2958465, '31/12/9999'],
    // Serial 0 is the reader's "0 January 1900" and 60 the 29 February 1900 that never was.
    [0, undefined],
    [60, undefined],
    [-1, undefined],
    [2958466, undefined],
    [Number.NaN, undefined],
    [Number.POSITIVE_INFINITY, undefined],
  ])('the serial %d is %j', (serial, date) => {
    expect(parseImportDate(serial)).toBe(date);
  });

  it('reads a date cell’s local calendar day; an invalid date, a truth value or nothing gives no date', () => {
    expect(parseImportDate(new Date(2026, 4, 15))).toBe('15/05/2026');
    expect(parseImportDate(new Date(2026, 4, 15, 23, 59))).toBe('15/05/2026');
    expect(parseImportDate(new Date(Number.NaN))).toBeUndefined();
    expect(parseImportDate(true)).toBeUndefined();
    expect(parseImportDate(null)).toBeUndefined();
  });

  it('writes a date cell as text on the local calendar', () => {
    expect(importValueText(new Date(2026, 0, 2, 0, 30))).toBe('02/01/2026');
  });
});

describe('import amounts', () => {
  it.each([
    ['1250.00', 2, '1,250.00'],
    ['1,250.00', 2, '1,250.00'],
    ['1250.75', 0, undefined],
    ['1250.00', 0, '1,250'],
    ['1250.5', 2, '1,250.5'],
    ['0', 2, '0'],
    ['000123', 2, '123'],
    ['.5', 2, '0.5'],
    ['1250.', 2, '1,250'],
    [' 1,234,567.891 ', 3, undefined],
    [' 1,234,567.890 ', 3, '1,234,567.890'],
    ['12345678901234567890.12', 2, '12,345,678,901,234,567,890.12'],
    [1250, 2, '1,250'],
    [1250.5, 2, '1,250.5'],
    [0, 0, '0'],
    // Formula results: the digits past the places are floating-point noise.
    [0.1 + 0.2, 2, '0.30'],
    [3.3000000000000003, 2, '3.30'],
    [0.30000000000000004, 2, '0.30'],
    [2.9999999999999996, 0, '3'],
    [1.1 * 3, 0, undefined],
    [0.1 * 3, 4, '0.3000'],
    [100.1 + 200.2, 2, '300.30'],
    [1000.1 + 0.2, 2, '1,000.30'],
    [100.1 * 200.2, 2, '20,040.02'],
    [0.1 + 0.7, 1, '0.8'],
    // A real digit past the places is refused, text or number, at any size.
    ['1250.555', 2, undefined],
    [1250.555, 2, undefined],
    [10000000.555, 2, undefined],
    [10.125, 2, undefined],
    [1e-7, 2, undefined],
    [1e-7, 4, undefined],
    // The shortest decimal of a large number, written without its exponent.
    [1e21, 2, '1,000,000,000,000,000,000,000'],
    [1.5e22, 0, '15,000,000,000,000,000,000,000'],
  ] as const)('%j at %i places is %j', (value, places, amount) => {
    expect(parseImportAmount(value, places)).toBe(amount);
  });

  it.each([
    ['-1250', 'a minus sign'],
    ['(1250.00)', 'accounting brackets'],
    ['1250,50', 'a decimal comma'],
    ['1.250,00', 'a decimal comma after point grouping'],
    ['12,50', 'a short group'],
    ['1,2345', 'a long group'],
    ['1e3', 'an exponent'],
    ['AED 1,250', 'a currency code'],
    ['1 250', 'a space inside'],
    ['+1250', 'a plus sign'],
    ['1.2.3', 'two points'],
    ['١٢٣', 'digits of another script'],
    ['abc', 'no digits'],
    ['.', 'a point alone'],
    ['', 'nothing'],
    [-5, 'a negative number'],
    [Number.NaN, 'not a number'],
    [Number.POSITIVE_INFINITY, 'infinity'],
    [true, 'a truth value'],
    [new Date(2026, 4, 15), 'a date'],
    [null, 'an empty cell'],
  ] as const)('%j is refused: %s', (value, _why) => {
    expect(parseImportAmount(value, 2)).toBeUndefined();
  });

  it.each([
    // A part below a hundredth has no words, whatever the places.
    ['1.005', 3, { error: 'fraction' }],
    [1.005, 3, { error: 'fraction' }],
    ['1.0001', 4, { error: 'fraction' }],
    ['1.250', 3, { amount: '1.250' }],
    ['1.2500', 4, { amount: '1.2500' }],
    [1.25, 3, { amount: '1.25' }],
    ['-1.005', 3, { error: 'negative' }],
  ] as const)('%j at %i places reads %j', (value, places, expected) => {
    expect(readImportAmount(value, places)).toEqual(expected);
  });

  it('names the refusal in the row, with the currency’s minor unit', () => {
    expect(importAmountError(4, 'fraction', 3, 'AED')).toBe('Row 4: Amount has a fraction of a fil: use at most 2 decimal places.');
    expect(importAmountError(4, 'fraction', 3, 'GBP')).toBe('Row 4: Amount has a fraction of a penny: use at most 2 decimal places.');
    expect(importAmountError(4, 'negative', 2, 'AED')).toBe('Row 4: Amount must not be negative.');
    expect(importAmountError(4, 'invalid', 1, 'AED')).toBe('Row 4: Amount must be a valid number with up to 1 decimal place.');
  });
});

describe('import crossings, decimal places and currencies', () => {
  it.each([
    ['', 'no_crossing'],
    ['None', 'no_crossing'],
    ['No Crossing', 'no_crossing'],
    ['A/C Payee', 'A/C Payee'],
    ['a/c payee', 'A/C Payee'],
    ['AC-PAYEE', 'A/C Payee'],
    ['Non-Negotiable', 'Non Negotiable'],
    ['non negotiable', 'Non Negotiable'],
    ['Not Negotiable', undefined],
    ['Crossed', undefined],
    [true, undefined],
  ] as const)('%j crosses %j', (value, crossing) => {
    expect(parseImportCrossing(value)).toBe(crossing);
  });

  it.each([
    ['2', 2],
    [' 0 ', 0],
    ['4', 4],
    [3, 3],
    ['5', undefined],
    ['2.5', undefined],
    ['2.0', undefined],
    ['2e0', undefined],
    ['0x2', undefined],
    ['', undefined],
    [2.5, undefined],
    [-1, undefined],
    [true, undefined],
    [new Date(1900, 0, 2), undefined],
  ] as const)('decimal places %j are %j', (value, places) => {
    expect(parseImportDecimalPlaces(value)).toBe(places);
  });

  it.each([
    ['AED', 'AED'],
    [' usd ', 'USD'],
    ['gbp', 'GBP'],
    ['', null],
    ['  ', null],
    ['INR', undefined],
    ['Dirham', undefined],
  ] as const)('currency %j is %j', (value, code) => {
    expect(parseImportCurrency(value)).toBe(code);
  });
});

describe('import headers', () => {
  it.each([
    ['Voucher No.', 'voucherno'],
    ['VOUCHER-NO', 'voucherno'],
    ['  Cheque   Date ', 'chequedate'],
    ['Property_Ref#', 'propertyref'],
    ['__EMPTY', 'empty'],
  ])('%j is normalised to %j', (header, normalised) => {
    expect(normaliseImportHeader(header)).toBe(normalised);
  });

  it.each([
    ['Cheque Date', 'date'],
    ['check date', 'date'],
    ['AMOUNT', 'amount'],
    ['Issued To', 'payee'],
    ['Beneficiary', 'payee'],
    ['Remark', 'memo'],
    ['Description', 'memo'],
    ['Contract Number', 'voucherNo'],
    ['Tenant', 'customer'],
    ['Unit Ref', 'unit'],
    ['Mobile', 'contactNo'],
    ['Property', 'propertyRef'],
    ['Currency Code', 'currencyCode'],
    ['Decimals', 'decimalPlaces'],
    ['Beneficiary Name', undefined],
    ['Payee_1', undefined],
    ['__proto__', undefined],
    ['constructor', undefined],
  ])('%j belongs to %j', (header, field) => {
    expect(importHeaderField(header)).toBe(field);
  });

  it('maps a row by its headers; of two payee columns the later wins, even when empty', () => {
    const row = new Map<string, unknown>([
      ['Payee', 'First'],
      ['Amount', '10'],
      ['Beneficiary', ''],
      ['Notes', 'ignored'],
      ['__proto__', 'kept out'],
    ]);
    const mapped = mapImportRow(row);
    expect(mapped).toEqual({ payee: '', amount: '10' });
    expect(Object.getPrototypeOf(mapped)).toBe(Object.prototype);
  });
});
