// Checks every row of a payment details spreadsheet and builds the details a
// general cheque takes, or lists every error: one bad row rejects the file.

import { normaliseDecimalPlaces } from '@/engine/amounts';
import { importAmountError, importValueText, normaliseImportHeader, parseImportDate, readImportAmount } from '@/spreadsheets/importValues';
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

const trimmed = (value: unknown) => importValueText(value).trim();

export function parsePaymentDetailsImport(
  fileName: string,
  sheetName: string,
  rows: readonly SheetRow[],
  decimalPlaces: number,
  currencyCode?: string | null,
): PaymentDetailsImportOutcome {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  const mapped = rows.map((row) => mapRow(row.values));
  if (!mapped.some((row) => 'amount' in row)) return { fileName, errors: [MISSING_AMOUNT_COLUMN], data: null };

  const errors: string[] = [];
  const paymentDetails: ImportedPaymentDetail[] = [];
  mapped.forEach((row, index) => {
    const n = rows[index]!.rowNumber;
    const amount = readImportAmount(row.amount, decimals);
    if ('error' in amount) errors.push(importAmountError(n, amount.error, decimals, currencyCode));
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
