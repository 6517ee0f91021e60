import { utils, write } from '@e965/xlsx';
import { describe, expect, it } from 'vitest';
import type { SheetRow } from '@/spreadsheets/sheetRows';
import { testSheet as sheet } from '@/spreadsheets/testSheet';
import { readImportAmount } from '@/spreadsheets/importValues';
import { parsePaymentDetailsImport } from './paymentDetailsImport';
import { paymentDetailsSampleCsv, PAYMENT_DETAILS_SAMPLE_NAME } from './paymentDetailsSample';
import { PAYMENT_DETAILS_SIZE_LIMIT, readPaymentDetailsFile } from './readPaymentDetailsFile';

const parse = (rows: SheetRow[], places = 2) => parsePaymentDetailsImport('details.csv', 'Sheet1', rows, places);

describe('a payment details spreadsheet', () => {
  it('fills every field from its aliases and takes the voucher number from the first row only', () => {
    const outcome = parse(
      sheet(
        ['Invoice No', 'Doc Date', 'Reference Number', 'Remarks', 'Value', 'Voucher Number'],
        [' INV-7 ', '2026-05-15', ' R-1 ', ' Rent ', '1250', ' PV-9 '],
        ['INV-8', '15-5-2026', '', '', 99.5, 'PV-IGNORED'],
      ),
    );
    expect(outcome).toEqual({
      fileName: 'details.csv',
      errors: [],
      data: {
        sheetName: 'Sheet1',
        detailCount: 2,
        voucherNo: 'PV-9',
        paymentDetails: [
          { docNo: 'INV-7', date: '15/05/2026', refNo: 'R-1', description: 'Rent', amount: '1,250' },
          { docNo: 'INV-8', date: '15/05/2026', refNo: '', description: '', amount: '99.5' },
        ],
      },
    });
  });

  it('without an amount column says only that, whatever else is wrong', () => {
    expect(parse(sheet(['Doc No', 'Date'], ['x', '31/02/2026'])).errors).toEqual(['Missing required column: Amount.']);
  });

  it('lists every error of every row by the sheet’s own row numbers and yields no data', () => {
    const outcome = parse(
      sheet(
        ['Doc No', 'Date', 'Amount'],
        ['A', '31/02/2026', '-50'],
        ['B', '   ', ''],
        { at: 5, cells: ['C', '', '12abc'] },
        { at: 6, cells: ['D', 'May 15', '(1,250.00)'] },
        { at: 7, cells: ['E', 46157, 10.125] },
      ),
    );
    expect(outcome.errors).toEqual([
      'Row 2: Amount must not be negative.',
      'Row 2: Date must be a valid date.',
      'Row 3: Amount must be a valid number with up to 2 decimal places.',
      'Row 3: Date must be a valid date.',
      'Row 5: Amount must be a valid number with up to 2 decimal places.',
      'Row 6: Amount must not be negative.',
      'Row 6: Date must be a valid date.',
      'Row 7: Amount must be a valid number with up to 2 decimal places.',
    ]);
    expect(outcome.data).toBeNull();
  });

  it('a row with a good amount and a bad date blocks the whole import', () => {
    const outcome = parse(sheet(['Amount', 'Date'], ['10', '31/02/2026'], ['20', '']));
    expect(outcome).toMatchObject({ errors: ['Row 2: Date must be a valid date.'], data: null });
  });

  it('names one decimal place in the singular', () => {
    expect(parse(sheet(['Amount'], ['5'], ['']), 1).errors).toEqual(['Row 3: Amount must be a valid number with up to 1 decimal place.']);
  });
});

describe('a payment detail’s amount', () => {
  it.each([
    ['the text 1250.00', '1250.00', 2, { amount: '1,250.00' }],
    ['a numeric cell 1250', 1250, 2, { amount: '1,250' }],
    ['grouped thousands', '1,250.5', 2, { amount: '1,250.5' }],
    ['zero', '0', 2, { amount: '0' }],
    ['zeros beyond the decimal places', '1250.500', 2, { amount: '1,250.50' }],
    ['whole cents at no decimals', '1250.00', 0, { amount: '1,250' }],
    ['more decimals than the cheque has', '1250.555', 2, { error: 'invalid' }],
    ['a numeric cell with more decimals', 10.125, 2, { error: 'invalid' }],
    ['cents at no decimals', '820.50', 0, { error: 'invalid' }],
    ['a minus sign', '-50', 2, { error: 'negative' }],
    ['a minus and a blank', '- 50.00', 2, { error: 'negative' }],
    ['the minus sign character', '\u221250', 2, { error: 'negative' }],
    ['a negative numeric cell', -50, 2, { error: 'negative' }],
    ['accounting brackets', '(1,250.00)', 2, { error: 'negative' }],
    ['a minus before garbage', '-abc', 2, { error: 'invalid' }],
    ['a plus sign', '+50', 2, { error: 'invalid' }],
    ['a currency code', 'AED 50', 2, { error: 'invalid' }],
    ['letters after digits', '12abc', 2, { error: 'invalid' }],
    ['a decimal comma', '12,5', 2, { error: 'invalid' }],
    ['an exponent', '1e3', 2, { error: 'invalid' }],
    ['blank', '', 2, { error: 'invalid' }],
    ['a truth value', true, 2, { error: 'invalid' }],
  ])('%s (%j at %d decimals) reads %j', (_name, value, places, expected) => {
    expect(readImportAmount(value, places)).toEqual(expected);
  });
});

describe('a payment details file', () => {
  it('the sample file, every cell quoted, imports two details and its voucher number', async () => {
    expect(paymentDetailsSampleCsv()).toBe(
      '"Doc No","Date","Ref No","Description","Amount","Voucher No"\n' +
        '"INV-1001","15/05/2026","REF-9001","Office supplies","1250.00","PV-1001"\n' +
        '"INV-1002","17/05/2026","REF-9002","Consulting fees","820.50",""',
    );
    const outcome = await readPaymentDetailsFile(new File([paymentDetailsSampleCsv()], PAYMENT_DETAILS_SAMPLE_NAME), 2);
    expect(outcome.data).toEqual({
      sheetName: 'Sheet1',
      detailCount: 2,
      voucherNo: 'PV-1001',
      paymentDetails: [
        { docNo: 'INV-1001', date: '15/05/2026', refNo: 'REF-9001', description: 'Office supplies', amount: '1,250.00' },
        { docNo: 'INV-1002', date: '17/05/2026', refNo: 'REF-9002', description: 'Consulting fees', amount: '820.50' },
      ],
    });
  });

  it('a workbook’s typed cells: a date cell, a numeric amount, a later sheet when the first is empty', async () => {
    const book = utils.book_new();
    utils.book_append_sheet(book, utils.aoa_to_sheet([['Amount']]), 'Empty');
    const details = utils.aoa_to_sheet([
      ['Doc. No.', 'Date', 'AMOUNT'],
      ['INV-1', 46157, 1250],
    ]);
    details.B2!.z = 'dd/mm/yyyy';
    utils.book_append_sheet(book, details, 'May');
    const file = new File([write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer], 'details.xlsx');
    const outcome = await readPaymentDetailsFile(file, 2);
    expect(outcome.data).toMatchObject({
      sheetName: 'May',
      paymentDetails: [{ docNo: 'INV-1', date: '15/05/2026', amount: '1,250' }],
    });
  });

  it('a CSV text date is read day first', async () => {
    const outcome = await readPaymentDetailsFile(new File(['Date,Amount\n05/06/2026,10\n'], 'd.csv'), 2);
    expect(outcome.data!.paymentDetails[0]!.date).toBe('05/06/2026');
  });

  it('a file over 10 MiB is refused before it is read; one of 10 MiB is read', async () => {
    const body = (size: number) => {
      const head = 'Amount\n1\n';
      return head + ' '.repeat(size - head.length);
    };
    const limit = PAYMENT_DETAILS_SIZE_LIMIT.maxBytes;
    expect(limit).toBe(10 * 1024 * 1024);
    expect((await readPaymentDetailsFile(new File([body(limit + 1)], 'big.csv'), 2)).errors).toEqual([
      'The selected file is too large to import.',
    ]);
    expect((await readPaymentDetailsFile(new File([body(limit)], 'big.csv'), 2)).errors).toEqual([]);
  });

  it('a file the reader cannot open gives its one error', async () => {
    const outcome = await readPaymentDetailsFile(new File([new Uint8Array([0x50, 0x4b, 3, 4, 9, 9, 9])], 'broken.xlsx'), 2);
    expect(outcome.errors).toHaveLength(1);
    expect(outcome.data).toBeNull();
  });
});
