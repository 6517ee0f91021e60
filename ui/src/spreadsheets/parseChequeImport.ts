// Checks every row of a cheque spreadsheet and builds what the job takes, or
// lists every error: one bad row rejects the whole file.

import { normaliseDecimalPlaces } from '@/engine/amounts';
import type { ChequeImportOutcome, ImportedCheque } from './chequeImportTypes';
import { REQUIRED_IMPORT_COLUMNS, mapImportRow, type MappedImportRow } from './chequeImportColumns';
import {
  importAmountError,
  importValueText,
  readImportAmount,
  parseImportCrossing,
  parseImportCurrency,
  parseImportDate,
  parseImportDecimalPlaces,
} from './importValues';
import type { SheetRow } from './sheetRows';

/** A job holds at most this many cheques. */
export const MAX_IMPORT_ROWS = 500;
export const TOO_MANY_ROWS = 'The file has more than 500 cheque rows.';
export const DECIMAL_PLACES_ERROR = 'Decimal Places must be a whole number between 0 and 4.';
export const CURRENCY_ERROR = 'Currency must be one of AED, USD, EUR, GBP, SAR.';

export function missingColumnsMessage(names: readonly string[]): string {
  return `Missing required column${names.length > 1 ? 's' : ''}: ${names.join(', ')}.`;
}

const trimmed = (value: unknown) => importValueText(value).trim();

export function parseChequeImport(
  fileName: string,
  sheetName: string,
  rows: readonly SheetRow[],
  defaultDecimalPlaces: number,
  defaultCurrencyCode?: string | null,
): ChequeImportOutcome {
  const failed = (errors: string[]): ChequeImportOutcome => ({ fileName, errors, data: null });
  if (rows.length > MAX_IMPORT_ROWS) return failed([TOO_MANY_ROWS]);

  const mapped = rows.map((row) => mapImportRow(row.values));
  const missing = REQUIRED_IMPORT_COLUMNS.filter(([field]) => !mapped.some((row) => field in row)).map(([, name]) => name);
  if (missing.length > 0) return failed([missingColumnsMessage(missing)]);

  const errors: string[] = [];
  const first: MappedImportRow = mapped[0] ?? {};
  let decimalPlaces = normaliseDecimalPlaces(defaultDecimalPlaces);
  let firstDecimalPlaces: number | null = null;
  if ('decimalPlaces' in first) {
    const places = parseImportDecimalPlaces(first.decimalPlaces);
    if (places === undefined) errors.push(DECIMAL_PLACES_ERROR);
    else decimalPlaces = firstDecimalPlaces = places;
  }
  const currencyCode = parseImportCurrency(first.currencyCode);
  if (currencyCode === undefined) errors.push(CURRENCY_ERROR);

  const cheques: ImportedCheque[] = [];
  mapped.forEach((row, index) => {
    const n = rows[index]!.rowNumber;
    const rowErrors: string[] = [];
    const date = parseImportDate(row.date);
    if (date === undefined) rowErrors.push(`Row ${n}: Date must be a valid date.`);
    const amount = readImportAmount(row.amount, decimalPlaces);
    if ('error' in amount) rowErrors.push(importAmountError(n, amount.error, decimalPlaces, currencyCode ?? defaultCurrencyCode));
    const payee = trimmed(row.payee);
    if (payee === '') rowErrors.push(`Row ${n}: Payee is required.`);
    const crossing = parseImportCrossing(row.crossing);
    if ('crossing' in row && crossing === undefined) {
      rowErrors.push(`Row ${n}: Crossing must be blank, None, A/C Payee, or Non Negotiable.`);
    }
    if (rowErrors.length > 0) errors.push(...rowErrors);
    else cheques.push({ date: date!, amount: 'amount' in amount ? amount.amount : '', payee, crossing: crossing ?? 'no_crossing', memo: trimmed(row.memo) });
  });

  if (errors.length > 0) return failed(errors);
  return {
    fileName,
    errors: [],
    data: {
      sheetName,
      chequeCount: cheques.length,
      voucherNo: trimmed(first.voucherNo),
      customer: trimmed(first.customer),
      unit: trimmed(first.unit),
      contactNo: trimmed(first.contactNo),
      propertyRef: trimmed(first.propertyRef),
      memo: trimmed(first.memo),
      currencyCode: currencyCode ?? null,
      decimalPlaces: firstDecimalPlaces,
      cheques,
    },
  };
}
