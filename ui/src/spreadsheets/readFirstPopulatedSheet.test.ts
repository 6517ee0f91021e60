import { utils, write, type WorkSheet } from '@e965/xlsx';
import { describe, expect, it } from 'vitest';
import type { ChequeImportResult } from './chequeImportTypes';
import { MAX_IMPORT_ROWS, TOO_MANY_ROWS, parseChequeImport } from './parseChequeImport';
import {
  CHEQUE_LIST_SIZE_LIMIT,
  FILE_TOO_LARGE,
  NO_POPULATED_SHEET,
  UNSUPPORTED_FILE,
  readFailure,
  readFirstPopulatedSheet,
  type RowParser,
} from './readFirstPopulatedSheet';
import { SAMPLE_FILE_NAME, sampleImportCsv } from './sampleImportFile';
import type { PopulatedSheet } from './sheetRows';
import { describeInTimeZones } from './testTimeZones';

const echo: RowParser<PopulatedSheet> = (sheet) => ({ fileName: sheet.fileName, errors: [], data: sheet });
const cheques = (places: number): RowParser<ChequeImportResult> => (sheet) =>
  parseChequeImport(sheet.fileName, sheet.sheetName, sheet.rows, places);

type BookType = 'xlsx' | 'xlsm' | 'xls' | 'ods';

function workbookFile(name: string, bookType: BookType, sheets: [string, WorkSheet][]): File {
  const book = utils.book_new();
  for (const [sheetName, sheet] of sheets) utils.book_append_sheet(book, sheet, sheetName);
  const bytes = write(book, { type: 'array', bookType }) as ArrayBuffer;
  return new File([bytes], name);
}

const textFile = (name: string, text: string, bom = false) =>
  new File([...(bom ? [new Uint8Array([0xef, 0xbb, 0xbf])] : []), new TextEncoder().encode(text)], name);

/** The rows as plain [row number, {header: value}] pairs. */
const plain = (sheet: PopulatedSheet | null) =>
  sheet!.rows.map((row) => [row.rowNumber, Object.fromEntries(row.values)] as const);

/** A sheet whose date column holds the serial 46157 (15 May 2026) under a date format. */
function serialDateSheet(): WorkSheet {
  const sheet = utils.aoa_to_sheet([
    ['Date', 'Amount', 'Payee', 'Contact No'],
    [46157, 1250.5, 'Émilie Tenant', '+971500000000'],
  ]);
  sheet.A2!.z = 'dd/mm/yyyy';
  return sheet;
}

describe('the spreadsheet reader', () => {
  it('reads the first worksheet that has a populated row, in workbook order', async () => {
    const file = workbookFile('book.xlsx', 'xlsx', [
      ['Empty', utils.aoa_to_sheet([])],
      ['Header only', utils.aoa_to_sheet([['Date', 'Amount', 'Payee'], ['', '  ', '']])],
      ['Cheques', utils.aoa_to_sheet([['Date', 'Amount', 'Payee'], ['15/05/2026', 100, 'A']])],
      ['Later', utils.aoa_to_sheet([['Date'], ['16/05/2026']])],
    ]);
    const outcome = await readFirstPopulatedSheet(file, echo);
    expect(outcome.data!.sheetName).toBe('Cheques');
    expect(plain(outcome.data)).toEqual([[2, { Date: '15/05/2026', Amount: 100, Payee: 'A' }]]);
  });

  it('answers one error when no worksheet has a populated row', async () => {
    const file = workbookFile('blank.xlsx', 'xlsx', [['One', utils.aoa_to_sheet([['Date', 'Amount']])]]);
    expect(await readFirstPopulatedSheet(file, echo)).toEqual({ fileName: 'blank.xlsx', errors: [NO_POPULATED_SHEET], data: null });
  });

  it.each(['xlsx', 'xlsm'] as const)('leaves out hidden and blank rows of a %s file and numbers the rest as the sheet does', async (bookType) => {
    const sheet = utils.aoa_to_sheet([
      ['Date', 'Amount', 'Payee'],
      ['15/05/2026', 100, 'Shown'],
      ['16/05/2026', 200, 'Hidden'],
      ['', '', ''],
      ['17/05/2026', 300, 'Also shown'],
    ]);
    sheet['!rows'] = [{}, {}, { hidden: true }];
    const outcome = await readFirstPopulatedSheet(workbookFile(`rows.${bookType}`, bookType, [['S', sheet]]), echo);
    expect(plain(outcome.data).map(([n, row]) => [n, row.Payee])).toEqual([
      [2, 'Shown'],
      [5, 'Also shown'],
    ]);
  });

  it('names empty and repeated headers as the reader does; a header never reaches a prototype', async () => {
    const file = workbookFile('heads.xlsx', 'xlsx', [
      ['S', utils.aoa_to_sheet([['Payee', null, 'Payee', '__proto__', 'Payee'], ['A', 'b', 'C', 'd', 'E']])],
    ]);
    const [row] = (await readFirstPopulatedSheet(file, echo)).data!.rows;
    expect([...row!.values]).toEqual([
      ['Payee', 'A'],
      ['__EMPTY', 'b'],
      ['Payee_1', 'C'],
      ['__proto__', 'd'],
      ['Payee_2', 'E'],
    ]);
  });

  describeInTimeZones('in %s', () => {

    it.each(['xlsx', 'xls', 'ods'] as const)('reads a date cell of a %s file as its calendar day', async (bookType) => {
      const file = workbookFile(`dates.${bookType}`, bookType, [['S', serialDateSheet()]]);
      const outcome = await readFirstPopulatedSheet(file, cheques(2));
      expect(outcome.errors).toEqual([]);
      expect(outcome.data!.cheques).toEqual([
        { date: '15/05/2026', amount: '1,250.5', payee: 'Émilie Tenant', crossing: 'no_crossing', memo: '' },
      ]);
      expect(outcome.data!.contactNo).toBe('+971500000000');
    });
  });

  it('reads every cell of a CSV without a byte order mark as its UTF-8 text', async () => {
    const csv = 'Date,Amount,Payee,Contact No,Memo\n05/06/2026,1250.00,Émilie Tenant,+971500000000,"Rent, ""June"""\r\n';
    const outcome = await readFirstPopulatedSheet(textFile('rent.csv', csv), echo);
    expect(plain(outcome.data)).toEqual([
      [2, { Date: '05/06/2026', Amount: '1250.00', Payee: 'Émilie Tenant', 'Contact No': '+971500000000', Memo: 'Rent, "June"' }],
    ]);
  });

  it('drops a byte order mark and reads a TSV file by its tabs', async () => {
    const withMark = await readFirstPopulatedSheet(textFile('rent.csv', 'Date,Amount\n01/02/2026,007\n', true), echo);
    expect(plain(withMark.data)).toEqual([[2, { Date: '01/02/2026', Amount: '007' }]]);
    const tsv = await readFirstPopulatedSheet(textFile('rent.tsv', 'Date\tPayee\n01/02/2026\tA, B\n'), echo);
    expect(plain(tsv.data)).toEqual([[2, { Date: '01/02/2026', Payee: 'A, B' }]]);
  });

  it.each([
    ['cheques.txt', UNSUPPORTED_FILE],
    ['cheques', UNSUPPORTED_FILE],
    ['cheques.numbers', UNSUPPORTED_FILE],
  ])('refuses %j before reading it', async (name, message) => {
    expect(await readFirstPopulatedSheet(textFile(name, 'Date\n1'), echo)).toEqual({ fileName: name, errors: [message], data: null });
  });

  it('refuses a file over 5 MB and reads one of exactly 5 MB', async () => {
    const limit = 5 * 1024 * 1024;
    const body = (size: number) => 'Date,Amount,Payee\n15/05/2026,1,A\n'.padEnd(size, ' ');
    expect((await readFirstPopulatedSheet(textFile('big.csv', body(limit + 1)), echo)).errors).toEqual([FILE_TOO_LARGE]);
    expect((await readFirstPopulatedSheet(textFile('big.CSV', body(limit)), echo)).errors).toEqual([]);
  });

  describe('a cheque list over the 500-row cap', () => {
    const readChequeList = (file: File, places: number) => readFirstPopulatedSheet(file, cheques(places), CHEQUE_LIST_SIZE_LIMIT, MAX_IMPORT_ROWS);
    const line = (i: number) => `15/05/2026,${i + 1}.00,Tenant ${i}`;
    const csv = (lines: string[]) => textFile('c.csv', ['Date,Amount,Payee', ...lines].join('\n'));

    it.each([
      ['a CSV of 501 rows', csv(Array.from({ length: 501 }, (_, i) => line(i)))],
      ['a CSV of 68,000 rows', csv(Array.from({ length: 68_000 }, (_, i) => line(i)))],
      ['a workbook of 600 rows', workbookFile('c.xlsx', 'xlsx', [['S', utils.aoa_to_sheet([['Date', 'Amount', 'Payee'], ...Array.from({ length: 600 }, (_, i) => line(i).split(','))])]])],
    ])('refuses %s', async (_name, file) => {
      expect((await readChequeList(file, 2)).errors).toEqual([TOO_MANY_ROWS]);
    });

    it('reads 500 rows with blank lines among them whole, and sees a 501st row past them', async () => {
      const rows = Array.from({ length: 500 }, (_, i) => line(i));
      const spaced = rows.flatMap((row, i) => (i % 50 === 0 ? ['', ',,', row] : [row]));
      const read = await readChequeList(csv(spaced), 2);
      expect(read.errors).toEqual([]);
      expect(read.data!.chequeCount).toBe(500);
      expect(read.data!.cheques[499]!.amount).toBe('500.00');
      expect((await readChequeList(csv([...spaced, line(500)]), 2)).errors).toEqual([TOO_MANY_ROWS]);
    });

    it('reads a long file whose first bytes hold fewer rows than the cap whole', async () => {
      const memo = 'x'.repeat(1000);
      const long = textFile('long.csv', ['Date,Amount,Payee,Memo', ...Array.from({ length: 500 }, (_, i) => `${line(i)},${memo}`)].join('\n'));
      expect(long.size).toBeGreaterThan(256 * 1024);
      const read = await readChequeList(long, 2);
      expect(read.errors).toEqual([]);
      expect(read.data!.chequeCount).toBe(500);
    });

    it('reads past a first sheet cut while still blank', async () => {
      const blank = utils.aoa_to_sheet([['Date', 'Amount', 'Payee'], ...Array.from({ length: 600 }, () => ['', '', '']), line(0).split(',')]);
      const file = workbookFile('c.xlsx', 'xlsx', [['Late', blank], ['Next', utils.aoa_to_sheet([['Date', 'Amount', 'Payee'], line(1).split(',')])]]);
      const read = await readChequeList(file, 2);
      expect(read.data).toMatchObject({ sheetName: 'Late', chequeCount: 1 });
    });
  });

  it('rejects for a workbook it cannot open, which becomes the outcome’s one error', async () => {
    const broken = new File([new Uint8Array([0x50, 0x4b, 0x03, 0x04, 1, 2, 3])], 'broken.xlsx');
    const failure = await readFirstPopulatedSheet(broken, echo).catch((error: unknown) => readFailure('broken.xlsx', error));
    expect(failure.data).toBeNull();
    expect(failure.errors).toHaveLength(1);
    expect(failure.errors[0]).not.toBe('');
    expect(readFailure('x.csv', new Error(''))).toEqual({ fileName: 'x.csv', errors: ['Failed to read the selected file.'], data: null });
    expect(readFailure('x.csv', 'text')).toEqual({ fileName: 'x.csv', errors: ['Failed to read the selected file.'], data: null });
  });
});

describe('the sample file', () => {
  it('is the three quoted lines, byte for byte', () => {
    expect(SAMPLE_FILE_NAME).toBe('cheque-import-sample-template.csv');
    expect(sampleImportCsv()).toBe(
      '"Date","Amount","Payee","Memo","Crossing","Voucher No","Customer","Unit","Contact No","Property Ref","Currency","Decimal Places"\n' +
        '"15/05/2026","1250.00","Sample Tenant","May rent","A/C Payee","PV-1001","Sample Tenant","A-102","+971500000000","Marina Tower","AED","2"\n' +
        '"15/06/2026","1250.00","Sample Tenant","June rent","A/C Payee","","","","","","",""',
    );
  });

  it('imports as two cheques with the sample’s details', async () => {
    const outcome = await readFirstPopulatedSheet(textFile(SAMPLE_FILE_NAME, sampleImportCsv()), cheques(0));
    expect(outcome.errors).toEqual([]);
    const rent = (date: string, memo: string) => ({ date, amount: '1,250.00', payee: 'Sample Tenant', crossing: 'A/C Payee', memo });
    expect(outcome.data).toEqual({
      sheetName: 'Sheet1',
      chequeCount: 2,
      voucherNo: 'PV-1001',
      customer: 'Sample Tenant',
      unit: 'A-102',
      contactNo: '+971500000000',
      propertyRef: 'Marina Tower',
      memo: 'May rent',
      currencyCode: 'AED',
      decimalPlaces: 2,
      cheques: [rent('15/05/2026', 'May rent'), rent('15/06/2026', 'June rent')],
    });
  });
});
