// Checks every row of a payment details spreadsheet and builds the details a
// general cheque takes, or lists every error: one bad row rejects the file.

import { normaliseDecimalPlaces } from '@/engine/amounts';
import { amountError } from '@/spreadsheets/parseChequeImport';
import { importValueText, normaliseImportHeader, parseImportAmount, parseImportDate } from '@/spreadsheets/importValues';
import type { ImportOutcome } from '@/spreadsheets/chequeImportTypes';
import type { SheetRow } from '@/spreadsheets/sheetRows';

export type PaymentDetailsField = 'docNo' | 'date' | 'refNo' | 'description' | 'amount' | 'voucherNo';

/** Tried in this order: a header belongs to the first field one of whose aliases it matches. */
export const paymentDetailsImportAliases: readonly (readonly [PaymentDetailsField, readonly string[]])[] = [
  ['docNo', ['doc no', 'document no', 'document number', 'doc number', 'invoice no']],
  ['date', ['date', 'doc date', 'document date']],
  ['refNo', ['ref no', 'reference no', 'reference number', 'ref number']],
  ['description', ['description', 'memo', 'remark', 'remarks', 'details']],
  ['amount', ['amount', 'value']],
  ['voucherNo', ['voucher no', 'voucher number']],
];

export const paymentDetailsColumnGuide: readonly { title: string; items: readonly string[] }[] = [
  { title: 'Required Columns:', items: ['Amount*'] },
  { title: 'Optional Columns:', items: ['Doc No', 'Date (DD/MM/YYYY)', 'Ref No', 'Description'] },
  { title: 'Header-Level Columns (first row only):', items: ['Voucher No'] },
];

export interface ImportedPaymentDetail {
  docNo: string;
  date: string;
  refNo: string;
  description: string;
  amount: string;
}

export interface PaymentDetailsImportResult {
  sheetName: string;
  detailCount: number;
  voucherNo: string;
  paymentDetails: ImportedPaymentDetail[];
}

export type PaymentDetailsImportOutcome = ImportOutcome<PaymentDetailsImportResult>;

export const MISSING_AMOUNT_COLUMN = 'Missing required column: Amount.';
export const NO_DETAIL_ROWS = 'No payment detail rows were found in the selected sheet.';
export const negativeAmountError = (row: number) => `Row ${row}: Amount must not be negative.`;

const fieldByAlias = new Map<string, PaymentDetailsField>();
for (const [field, aliases] of paymentDetailsImportAliases) {
  for (const alias of aliases) {
    const key = normaliseImportHeader(alias);
    if (!fieldByAlias.has(key)) fieldByAlias.set(key, field);
  }
}

type MappedRow = Partial<Record<PaymentDetailsField, unknown>>;

/** A row's values under their fields; of two columns of one field the later wins. */
function mapRow(values: ReadonlyMap<string, unknown>): MappedRow {
  const mapped: MappedRow = {};
  for (const [header, value] of values) {
    const field = fieldByAlias.get(normaliseImportHeader(header));
    if (field) mapped[field] = value;
  }
  return mapped;
}

// A minus sign (of any of the usual forms) or accounting brackets around
// what would otherwise read as an amount.
const NEGATIVE = /^(?:[-\u2212\uFE63\uFF0D]\s*(.+)|\((.+)\))$/;
const FRACTION = /\.(\d*)$/;

export type DetailAmount = { amount: string } | { error: 'negative' | 'invalid' };

/**
 * A cell's amount at the decimal places: the cheque import's strict reading
 * (no garbage, no sign), a negative amount named as such, and more decimals
 * than the cheque has refused unless they are zeros, since cutting them
 * would import another sum.
 */
export function readDetailAmount(value: unknown, decimalPlaces: number): DetailAmount {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  if (typeof value === 'number' && value < 0) return { error: 'negative' };
  const text = typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '';
  const negative = NEGATIVE.exec(text);
  if (negative) {
    return parseImportAmount((negative[1] ?? negative[2])!.trim(), decimals) === undefined ? { error: 'invalid' } : { error: 'negative' };
  }
  const excess = (FRACTION.exec(text)?.[1] ?? '').slice(decimals);
  if (/[1-9]/.test(excess)) return { error: 'invalid' };
  const amount = parseImportAmount(value, decimals);
  return amount === undefined ? { error: 'invalid' } : { amount };
}

const trimmed = (value: unknown) => importValueText(value).trim();

export function parsePaymentDetailsImport(
  fileName: string,
  sheetName: string,
  rows: readonly SheetRow[],
  decimalPlaces: number,
): PaymentDetailsImportOutcome {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  const mapped = rows.map((row) => mapRow(row.values));
  if (!mapped.some((row) => 'amount' in row)) return { fileName, errors: [MISSING_AMOUNT_COLUMN], data: null };

  const errors: string[] = [];
  const paymentDetails: ImportedPaymentDetail[] = [];
  mapped.forEach((row, index) => {
    const n = rows[index]!.rowNumber;
    const amount = readDetailAmount(row.amount, decimals);
    if ('error' in amount) errors.push(amount.error === 'negative' ? negativeAmountError(n) : amountError(n, decimals));
    // Only an absent column or an empty cell is no date; a cell of blanks is a bad one.
    const blankDate = row.date === undefined || row.date === '';
    const date = blankDate ? '' : parseImportDate(row.date);
    if (date === undefined) errors.push(`Row ${n}: Date must be a valid date.`);
    if ('amount' in amount) {
      paymentDetails.push({
        docNo: trimmed(row.docNo),
        date: date ?? '',
        refNo: trimmed(row.refNo),
        description: trimmed(row.description),
        amount: amount.amount,
      });
    }
  });

  if (errors.length === 0 && paymentDetails.length === 0) errors.push(NO_DETAIL_ROWS);
  if (errors.length > 0) return { fileName, errors, data: null };
  return {
    fileName,
    errors: [],
    data: { sheetName, detailCount: paymentDetails.length, voucherNo: trimmed(mapped[0]?.voucherNo), paymentDetails },
  };
}
