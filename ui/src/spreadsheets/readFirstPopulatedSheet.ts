// Reads a chosen spreadsheet file and hands its first worksheet with data to
// a row parser. Shared by the imports: each brings its own parser.

import { read, utils, type CellObject, type WorkBook, type WorkSheet } from '@e965/xlsx';
import type { ImportOutcome } from './chequeImportTypes';
import { importValueText } from './importValues';
import type { PopulatedSheet, SheetRow } from './sheetRows';

export const SPREADSHEET_EXTENSIONS = ['.csv', '.tsv', '.xlsx', '.xls', '.xlsm', '.ods'] as const;
export const SPREADSHEET_ACCEPT = SPREADSHEET_EXTENSIONS.join(',');
export const UNSUPPORTED_FILE = 'Unsupported file type. Choose a CSV, TSV, XLSX, XLS, XLSM or ODS file.';
export const MAX_IMPORT_FILE_BYTES = 5 * 1024 * 1024;
export const FILE_TOO_LARGE = 'The file is larger than 5 MB.';
export const NO_POPULATED_SHEET = 'No populated worksheet was found in the selected file.';
export const READ_FAILED = 'Failed to read the selected file.';

export type RowParser<T> = (sheet: PopulatedSheet) => ImportOutcome<T>;

function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot).toLowerCase();
}

/**
 * The workbook in the file's bytes. Text files are decoded as UTF-8 (a byte
 * order mark dropped) and read raw, so that no cell becomes a number or a
 * date: the reader's own guesses turned 05/06/2026 into 6 May and
 * "+971500000000" into a number, and read UTF-8 without a mark as Latin-1.
 * Workbooks keep their typed cells; hidden rows are known only with styles.
 */
export function readWorkbook(fileName: string, bytes: ArrayBuffer): WorkBook {
  const extension = extensionOf(fileName);
  if (extension === '.csv' || extension === '.tsv') {
    const text = new TextDecoder('utf-8').decode(bytes);
    return read(text, { type: 'string', raw: true, dense: true });
  }
  return read(new Uint8Array(bytes), { type: 'array', cellDates: true, cellStyles: true, dense: true });
}

/** A header cell's displayed text; a cell without text is "__EMPTY". */
function headerText(cell: CellObject | undefined): string {
  if (!cell) return '__EMPTY';
  const shown = utils.format_cell(cell);
  return shown === '' ? '__EMPTY' : shown;
}

/**
 * The sheet's populated rows under its header row, each keyed by the header
 * texts in column order (a repeated header gets "_1", "_2", …). Hidden rows
 * and columns are left out; the rows are Maps, so no header text can reach
 * an object's prototype.
 */
export function sheetRows(sheet: WorkSheet): SheetRow[] {
  const ref = sheet['!ref'];
  if (!ref) return [];
  const range = utils.decode_range(ref);
  const hiddenRow = (r: number) => sheet['!rows']?.[r]?.hidden === true;
  const hiddenColumn = (c: number) => sheet['!cols']?.[c]?.hidden === true;
  const dense = sheet['!data'];
  const cellAt = (r: number, c: number): CellObject | undefined =>
    dense ? dense[r]?.[c] : (sheet[utils.encode_cell({ r, c })] as CellObject | undefined);

  // Repeated headers are numbered as the reader itself numbers them: one
  // count per text, generated names counted too.
  const headers: { column: number; name: string }[] = [];
  const counts = new Map<string, number>();
  for (let c = range.s.c; c <= range.e.c; c += 1) {
    if (hiddenColumn(c)) continue;
    const base = headerText(cellAt(range.s.r, c));
    let name = base;
    let counter = counts.get(base) ?? 0;
    if (counter === 0) counts.set(base, 1);
    else {
      do name = `${base}_${counter++}`;
      while (counts.has(name));
      counts.set(base, counter);
      counts.set(name, 1);
    }
    headers.push({ column: c, name });
  }

  // One array per visible row from the header row on, blank rows included,
  // so that the n-th array is the n-th visible row.
  const arrays = utils.sheet_to_json<unknown[]>(sheet, {
    header: 1,
    defval: '',
    skipHidden: true,
    raw: true,
    blankrows: true,
  });
  const rows: SheetRow[] = [];
  let index = 0;
  for (let r = range.s.r; r <= range.e.r; r += 1) {
    if (hiddenRow(r)) continue;
    const cells = arrays[index++] ?? [];
    if (r === range.s.r) continue;
    const values = new Map<string, unknown>();
    let populated = false;
    for (const { column, name } of headers) {
      const value = cells[column - range.s.c] ?? '';
      values.set(name, value);
      if (!populated && importValueText(value).trim() !== '') populated = true;
    }
    if (populated) rows.push({ rowNumber: r + 1, values });
  }
  return rows;
}

export function failedOutcome<T>(fileName: string, message: string): ImportOutcome<T> {
  return { fileName, errors: [message], data: null };
}

/** The outcome of a read that threw: the error's own message, else the fixed one. */
export function readFailure<T>(fileName: string, error: unknown): ImportOutcome<T> {
  const message = error instanceof Error && error.message !== '' ? error.message : READ_FAILED;
  return failedOutcome(fileName, message);
}

/** The first worksheet, in workbook order, with at least one populated row, through `parse`. */
export function parseFirstPopulatedSheet<T>(fileName: string, workbook: WorkBook, parse: RowParser<T>): ImportOutcome<T> {
  for (const sheetName of workbook.SheetNames) {
    const sheet = workbook.Sheets[sheetName];
    const rows = sheet ? sheetRows(sheet) : [];
    if (rows.length > 0) return parse({ fileName, sheetName, rows });
  }
  return failedOutcome(fileName, NO_POPULATED_SHEET);
}

/** The largest file an import reads, and what it says of a larger one. */
export interface FileSizeLimit {
  maxBytes: number;
  tooLarge: string;
}

export const CHEQUE_LIST_SIZE_LIMIT: FileSizeLimit = { maxBytes: MAX_IMPORT_FILE_BYTES, tooLarge: FILE_TOO_LARGE };

/**
 * Reads the whole file and parses its first populated worksheet. A file of
 * another type or over the size limit is refused before it is read; a file
 * the reader cannot open rejects (the caller turns that into its one error).
 */
export async function readFirstPopulatedSheet<T>(
  file: File,
  parse: RowParser<T>,
  limit: FileSizeLimit = CHEQUE_LIST_SIZE_LIMIT,
): Promise<ImportOutcome<T>> {
  if (!(SPREADSHEET_EXTENSIONS as readonly string[]).includes(extensionOf(file.name))) {
    return failedOutcome(file.name, UNSUPPORTED_FILE);
  }
  if (file.size > limit.maxBytes) return failedOutcome(file.name, limit.tooLarge);
  const workbook = readWorkbook(file.name, await file.arrayBuffer());
  return parseFirstPopulatedSheet(file.name, workbook, parse);
}
