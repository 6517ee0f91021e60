// The payment detail rows of a general cheque as the entry holds them, and
// their sum, which is the cheque's amount.

import type { PaymentDetail } from '@/data';
import { formatMinorUnits, parseAmount, toMinorUnits } from '@/engine/amounts';

/** A stored detail with the row's key in the form; its `id` is the stored one of a loaded row, else empty. */
export interface PaymentDetailRow extends PaymentDetail {
  /** Also the row's id when it is saved without a stored one. */
  clientId: string;
}

export type PaymentDetailText = 'docNo' | 'date' | 'refNo' | 'description' | 'amount';

const KEY_PREFIX = 'payment-detail-';
const KEY_NUMBER = /^payment-detail-(\d+)$/;

/**
 * Keys for new rows, each above every number that a key or stored id of
 * the cheque already holds: rows loaded from a saved cheque keep the ids an
 * earlier session gave them, and no key or id may repeat within one cheque.
 */
export function freshRowKeys(rows: readonly PaymentDetailRow[], count: number): string[] {
  let highest = 0;
  for (const row of rows) {
    for (const text of [row.clientId, row.id]) {
      const match = KEY_NUMBER.exec(text);
      if (match) highest = Math.max(highest, Number(match[1]));
    }
  }
  return Array.from({ length: count }, (_, i) => `${KEY_PREFIX}${highest + 1 + i}`);
}

export function emptyRow(clientId: string): PaymentDetailRow {
  return { clientId, id: '', docNo: '', date: '', refNo: '', description: '', amount: '' };
}

export function isEmptyRow(row: PaymentDetailRow): boolean {
  return [row.docNo, row.date, row.refNo, row.description, row.amount].every((text) => text.trim() === '');
}

/** A row as stored: its own id, else its key; the texts as held. */
export function toPaymentDetail(row: PaymentDetailRow): PaymentDetail {
  return {
    id: row.id !== '' ? row.id : row.clientId,
    docNo: row.docNo,
    date: row.date,
    refNo: row.refNo,
    description: row.description,
    amount: row.amount,
  };
}

/** The rows of a saved cheque, each keeping its stored id; one empty row when it has none. */
export function rowsFromDetails(details: unknown): PaymentDetailRow[] {
  const list = Array.isArray(details) ? details : [];
  const rows: PaymentDetailRow[] = [];
  list.forEach((detail: Partial<Record<keyof PaymentDetail, unknown>>) => {
    const text = (value: unknown) => (typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '');
    rows.push({
      clientId: '',
      id: text(detail?.id),
      docNo: text(detail?.docNo),
      date: text(detail?.date),
      refNo: text(detail?.refNo),
      description: text(detail?.description),
      amount: text(detail?.amount),
    });
  });
  // Keys after the stored ids are known, so that none repeats one of them.
  const seen = new Set<string>();
  const keys = freshRowKeys(rows, rows.length);
  const keyed = rows.map((row, i) => {
    // A stored id that repeats within the cheque is dropped; the row then saves under its key.
    const id = row.id !== '' && !seen.has(row.id) ? row.id : '';
    if (id !== '') seen.add(id);
    return { ...row, id, clientId: keys[i]! };
  });
  return keyed.length > 0 ? keyed : [emptyRow(freshRowKeys([], 1)[0]!)];
}

/** The sum of the rows' amounts in minor units, formatted; amounts that do not read add nothing. */
export function rowsTotal(rows: readonly PaymentDetailRow[], decimalPlaces: number): string {
  let sum = 0n;
  for (const row of rows) {
    const parsed = parseAmount(row.amount, decimalPlaces);
    if (parsed) sum += toMinorUnits(parsed, decimalPlaces);
  }
  return formatMinorUnits(sum, decimalPlaces);
}
