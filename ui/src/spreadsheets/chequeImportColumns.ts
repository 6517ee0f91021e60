// The columns of a cheque import: which header texts belong to which field,
// and the guide the import dialog shows.

import { normaliseImportHeader } from './importValues';

export type ChequeImportField =
  | 'date'
  | 'amount'
  | 'payee'
  | 'memo'
  | 'crossing'
  | 'voucherNo'
  | 'customer'
  | 'unit'
  | 'contactNo'
  | 'propertyRef'
  | 'currencyCode'
  | 'decimalPlaces';

/** Tried in this order: a header belongs to the first field one of whose aliases it matches. */
export const chequeImportAliases: readonly (readonly [ChequeImportField, readonly string[]])[] = [
  ['date', ['date', 'cheque date', 'check date']],
  ['amount', ['amount', 'cheque amount', 'check amount']],
  ['payee', ['payee', 'beneficiary', 'issued to']],
  ['memo', ['memo', 'remark', 'remarks', 'description']],
  ['crossing', ['crossing']],
  ['voucherNo', ['voucher no', 'voucher number', 'contract no', 'contract number']],
  ['customer', ['customer', 'tenant', 'customer name']],
  ['unit', ['unit', 'unit ref', 'unit reference']],
  ['contactNo', ['contact no', 'contact number', 'phone', 'mobile']],
  ['propertyRef', ['property ref', 'property reference', 'property']],
  ['currencyCode', ['currency', 'currency code']],
  ['decimalPlaces', ['decimal places', 'decimals']],
];

export const REQUIRED_IMPORT_COLUMNS: readonly (readonly [ChequeImportField, string])[] = [
  ['date', 'Date'],
  ['amount', 'Amount'],
  ['payee', 'Payee'],
];

const fieldByAlias = new Map<string, ChequeImportField>();
for (const [field, aliases] of chequeImportAliases) {
  for (const alias of aliases) {
    const key = normaliseImportHeader(alias);
    if (!fieldByAlias.has(key)) fieldByAlias.set(key, field);
  }
}

/** The field a header belongs to, or undefined. */
export function importHeaderField(header: string): ChequeImportField | undefined {
  return fieldByAlias.get(normaliseImportHeader(header));
}

export type MappedImportRow = Partial<Record<ChequeImportField, unknown>>;

/** A row's values under their fields; of two columns of one field the later wins, even when empty. */
export function mapImportRow(row: ReadonlyMap<string, unknown>): MappedImportRow {
  const mapped: MappedImportRow = {};
  for (const [header, value] of row) {
    const field = importHeaderField(header);
    if (field) mapped[field] = value;
  }
  return mapped;
}

export const chequeImportColumnGuide: readonly { title: string; items: readonly string[] }[] = [
  { title: 'Required Columns:', items: ['Date* (DD/MM/YYYY)', 'Amount*', 'Payee*'] },
  { title: 'Optional Columns:', items: ['Memo', 'Crossing (None, A/C Payee, or Non Negotiable)'] },
  {
    title: 'Detail Columns (only first entry will be used)',
    items: ['Voucher No', 'Customer', 'Unit', 'Contact No', 'Property Ref', 'Currency', 'Decimal Places'],
  },
];
