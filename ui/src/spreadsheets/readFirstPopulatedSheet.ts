// Reads a chosen spreadsheet file and hands its first worksheet with data to
// a row parser. Shared by the imports: each brings its own parser. The
// spreadsheet library is most of a screen's script, so the imports load this
// module when a file is chosen (./importFiles holds what they need before).

import { read, utils, type CellObject, type WorkBook, type WorkSheet } from '@e965/xlsx';
import type { ImportOutcome } from './chequeImportTypes';
import { importValueText } from './importValues';
import type { PopulatedSheet, SheetRow } from './sheetRows';
import {
  CHEQUE_LIST_SIZE_LIMIT,
  NO_POPULATED_SHEET,
  SPREADSHEET_EXTENSIONS,
  UNSUPPORTED_FILE,
  failedOutcome,
  type FileSizeLimit,
} from './importFiles';

export * from './importFiles';

export type RowParser<T> = (sheet: PopulatedSheet) => ImportOutcome<T>;

function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot).toLowerCase();
}

function isTextFile(name: string): boolean {
  const extension = extensionOf(name);
  return extension === '.csv' || extension === '.tsv';
}

/** What a text file's first look reads: 500 rows of a cheque list take some 40 to 80 KiB. */
const TEXT_PREFIX_BYTES = 256 * 1024;

/**
 * The workbook in the file's bytes. Text files are decoded as UTF-8 (a byte
 * order mark dropped) and read raw, so that no cell becomes a number or a
 * date: the reader's own guesses turned 05/06/2026 into 6 May and
 * "+971500000000" into a number, and read UTF-8 without a mark as Latin-1.
 * Workbooks keep their typed cells; hidden rows are known only with styles.
 * With `sheetRows` the reader stops at that many rows of each worksheet.
 */
export function readWorkbook(fileName: string, bytes: ArrayBuffer, sheetRows?: number): WorkBook {
  const cap = sheetRows === undefined ? {} : { sheetRows };
  if (isTextFile(fileName)) {
    const text = new TextDecoder('utf-8').decode(bytes);
    return read(text, { type: 'string', raw: true, dense: true, ...cap });
  }
  return read(new Uint8Array(bytes), { type: 'array', cellDates: true, cellStyles: true, dense: true, ...cap });
}

/**
 * Whether a worksheet read with `sheetRows` may have more rows than were
 * read: the reader marks a cut workbook sheet with its full range, and a
 * text file's sheet that reaches the cap is taken as cut.
 */
function mayBeCut(sheet: WorkSheet, sheetRows: number): boolean {
  const full = sheet['!fullref'];
  if (full !== undefined) return full !== sheet['!ref'];
  const ref = sheet['!ref'];
  return ref !== undefined && utils.decode_range(ref).e.r + 1 >= sheetRows;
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

/** The first worksheet, in workbook order, with at least one populated row, through `parse`. */
export function parseFirstPopulatedSheet<T>(fileName: string, workbook: WorkBook, parse: RowParser<T>): ImportOutcome<T> {
  for (const sheetName of workbook.SheetNames) {
    const sheet = workbook.Sheets[sheetName];
    const rows = sheet ? sheetRows(sheet) : [];
    if (rows.length > 0) return parse({ fileName, sheetName, rows });
  }
  return failedOutcome(fileName, NO_POPULATED_SHEET);
}

/**
 * Parses the first populated worksheet of the file. A file of another type
 * or over the size limit is refused before it is read; a file the reader
 * cannot open rejects (the caller turns that into its one error).
 *
 * With `maxRows`, the most data rows the parser accepts, the reader stops
 * one row past it on each sheet (a 5 MiB list of 68,000 rows took a second
 * to read whole, only to be refused), and the parser sees the rows up to
 * there. A sheet cut before that many populated rows (blank or hidden rows
 * among them) is read again whole, so no row goes unseen.
 */
export async function readFirstPopulatedSheet<T>(
  file: File,
  parse: RowParser<T>,
  limit: FileSizeLimit = CHEQUE_LIST_SIZE_LIMIT,
  maxRows?: number,
): Promise<ImportOutcome<T>> {
  if (!(SPREADSHEET_EXTENSIONS as readonly string[]).includes(extensionOf(file.name))) {
    return failedOutcome(file.name, UNSUPPORTED_FILE);
  }
  if (file.size > limit.maxBytes) return failedOutcome(file.name, limit.tooLarge);
  if (maxRows === undefined) return parseFirstPopulatedSheet(file.name, readWorkbook(file.name, await file.arrayBuffer()), parse);

  // The header row and one row past the most the parser takes.
  const cap = maxRows + 2;
  if (isTextFile(file.name) && file.size > TEXT_PREFIX_BYTES) {
    // A text file is read row by row from its start, so rows found in its
    // first bytes are rows of the whole file: when they already pass the cap
    // the file is refused without reading the rest (the web view hands a
    // file's bytes over from another process, 5 MiB in most of a second).
    const head = readWorkbook(file.name, await file.slice(0, TEXT_PREFIX_BYTES).arrayBuffer(), cap);
    const sheetName = head.SheetNames[0];
    const rows = sheetName && head.Sheets[sheetName] ? sheetRows(head.Sheets[sheetName]) : [];
    if (sheetName && rows.length > maxRows) return parse({ fileName: file.name, sheetName, rows });
  }
  const bytes = await file.arrayBuffer();
  const workbook = readWorkbook(file.name, bytes, cap);
  for (const sheetName of workbook.SheetNames) {
    const sheet = workbook.Sheets[sheetName];
    if (!sheet) continue;
    const rows = sheetRows(sheet);
    if (rows.length > maxRows) return parse({ fileName: file.name, sheetName, rows });
    if (mayBeCut(sheet, cap)) return parseFirstPopulatedSheet(file.name, readWorkbook(file.name, bytes), parse);
    if (rows.length > 0) return parse({ fileName: file.name, sheetName, rows });
  }
  return failedOutcome(file.name, NO_POPULATED_SHEET);
}
