import { describe, expect, it } from 'vitest';
import { parseChequeImport } from './parseChequeImport';
import type { SheetRow } from './sheetRows';
import { testSheet as sheet } from './testSheet';

const parse = (rows: SheetRow[], places = 2) => parseChequeImport('cheques.csv', 'Sheet1', rows, places);

describe('a cheque spreadsheet', () => {
  it.each([
    [['Amount', 'Payee'], 'Missing required column: Date.'],
    [['Date', 'Amount'], 'Missing required column: Payee.'],
    [['Date', 'Beneficiary Name'], 'Missing required columns: Amount, Payee.'],
    [['Memo'], 'Missing required columns: Date, Amount, Payee.'],
  ])('with headers %j lists only %j', (headers, message) => {
    // The rows themselves are bad too: a missing column stops the check.
    expect(parse(sheet(headers, ['x', 'y']))).toEqual({ fileName: 'cheques.csv', errors: [message], data: null });
  });

  it('accepts the aliases and takes the details from the first row only', () => {
    const rows = sheet(
      ['Cheque Date', 'AMOUNT', 'Issued To', 'Remarks', 'Crossing', 'Contract No', 'Tenant', 'Unit', 'Phone', 'Property', 'Currency', 'Decimals'],
      ['15/05/2026', '1250.750', ' Sample Tenant ', ' May rent ', 'a/c payee', ' PV-1001 ', 'Sample Tenant', 'A-102', '+971500000000', 'Marina Tower', ' usd ', '2'],
      ['2026-06-15', '1,250', 'Other', '', '', 'PV-2', 'Other', 'B', '', '', 'EUR', '7'],
    );
    expect(parse(rows)).toEqual({
      fileName: 'cheques.csv',
      errors: [],
      data: {
        sheetName: 'Sheet1',
        chequeCount: 2,
        voucherNo: 'PV-1001',
        customer: 'Sample Tenant',
        unit: 'A-102',
        contactNo: '+971500000000',
        propertyRef: 'Marina Tower',
        memo: 'May rent',
        currencyCode: 'USD',
        decimalPlaces: 2,
        cheques: [
          { date: '15/05/2026', amount: '1,250.75', payee: 'Sample Tenant', crossing: 'A/C Payee', memo: 'May rent' },
          { date: '15/06/2026', amount: '1,250', payee: 'Other', crossing: 'no_crossing', memo: '' },
        ],
      },
    });
  });

  it('without detail columns has empty details, no currency and no decimal places, and crosses nothing', () => {
    const { data } = parse(sheet(['Date', 'Amount', 'Payee'], ['15/05/2026', '10', 'A']), 0);
    expect(data).toMatchObject({ voucherNo: '', memo: '', currencyCode: null, decimalPlaces: null });
    expect(data!.cheques).toEqual([{ date: '15/05/2026', amount: '10', payee: 'A', crossing: 'no_crossing', memo: '' }]);
  });

  it('lists every error of every row, numbered by the spreadsheet’s own rows, and yields no data', () => {
    const rows = sheet(
      ['Date', 'Amount', 'Payee', 'Crossing'],
      ['15/05/2026', '100', 'Good', ''],
      ['31/02/2026', 'abc', '  ', 'Not Negotiable'],
      // A blank row was dropped above this one: it is the sheet's row 5.
      { at: 5, cells: ['May 15', '-5', 'Someone', 'None'] },
    );
    expect(parse(rows)).toEqual({
      fileName: 'cheques.csv',
      errors: [
        'Row 3: Date must be a valid date.',
        'Row 3: Amount must be a valid number with up to 2 decimal places.',
        'Row 3: Payee is required.',
        'Row 3: Crossing must be blank, None, A/C Payee, or Non Negotiable.',
        'Row 5: Date must be a valid date.',
        'Row 5: Amount must not be negative.',
      ],
      data: null,
    });
  });

  it.each([
    [1, 'Row 2: Amount must be a valid number with up to 1 decimal place.'],
    [0, 'Row 2: Amount must be a valid number with up to 0 decimal places.'],
  ])('names the %i decimal places in use in the amount error', (places, message) => {
    expect(parse(sheet(['Date', 'Amount', 'Payee'], ['15/05/2026', 'n/a', 'A']), places).errors).toEqual([message]);
  });

  it.each(['', '5', '2.5', 'two'])('refuses decimal places %j and checks amounts at the job’s', (places) => {
    const outcome = parse(sheet(['Date', 'Amount', 'Payee', 'Decimal Places'], ['15/05/2026', '1.250', 'A', places], ['15/06/2026', 'x', 'B', '']), 2);
    expect(outcome.errors).toEqual([
      'Decimal Places must be a whole number between 0 and 4.',
      'Row 3: Amount must be a valid number with up to 2 decimal places.',
    ]);
  });

  it('uses the first row’s decimal places for every amount', () => {
    const { data } = parse(sheet(['Date', 'Amount', 'Payee', 'Decimal Places'], ['15/05/2026', '1.23000', 'A', '3'], ['15/06/2026', '7.5', 'B', '0']), 2);
    expect(data!.decimalPlaces).toBe(3);
    expect(data!.cheques.map((c) => c.amount)).toEqual(['1.230', '7.5']);
  });

  it('refuses digits past the decimal places, and at 3 or 4 places a part below a hundredth, naming the minor unit', () => {
    const rows = sheet(
      ['Date', 'Amount', 'Payee', 'Currency', 'Decimal Places'],
      ['15/05/2026', '1.005', 'A', 'USD', '3'],
      ['15/06/2026', 1.2345, 'B', '', ''],
      ['15/07/2026', '2.250', 'C', '', ''],
    );
    expect(parse(rows).errors).toEqual([
      'Row 2: Amount has a fraction of a cent: use at most 2 decimal places.',
      'Row 3: Amount must be a valid number with up to 3 decimal places.',
    ]);
    // Without a currency column the job's own names the unit.
    const job = parseChequeImport('c.csv', 'S', sheet(['Date', 'Amount', 'Payee'], ['15/05/2026', '1.0001', 'A']), 4, 'SAR');
    expect(job.errors).toEqual(['Row 2: Amount has a fraction of a halala: use at most 2 decimal places.']);
  });

  it('refuses a currency outside the table', () => {
    expect(parse(sheet(['Date', 'Amount', 'Payee', 'Currency'], ['15/05/2026', '1', 'A', 'INR'])).errors).toEqual([
      'Currency must be one of AED, USD, EUR, GBP, SAR.',
    ]);
  });

  it('refuses more than 500 rows with one error and takes exactly 500', () => {
    const row = ['15/05/2026', '1', 'A'];
    const many = (count: number) => sheet(['Date', 'Amount', 'Payee'], ...Array.from({ length: count }, () => row));
    expect(parse(many(501)).errors).toEqual(['The file has more than 500 cheque rows.']);
    expect(parse(many(500)).data!.chequeCount).toBe(500);
  });
});
