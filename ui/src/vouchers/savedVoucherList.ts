// What one row of the saved payment voucher register says.

import type { PaymentVoucher } from '@/data/records';
import { formatTimestampDay } from '@/engine/dates';

export const UNTITLED_VOUCHER = 'Untitled voucher';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * The voucher number and the customer, trimmed, the filled ones joined with
 * " / "; a voucher with neither is untitled (a number of blanks alone is no
 * title a user can read).
 */
export function savedVoucherTitle(voucher: Pick<PaymentVoucher, 'voucherNo' | 'customer'>): string {
  const parts = [text(voucher.voucherNo).trim(), text(voucher.customer).trim()].filter((part) => part !== '');
  return parts.length > 0 ? parts.join(' / ') : UNTITLED_VOUCHER;
}

/** "1 cheque", "2 cheques". */
export function chequeCountLabel(count: number): string {
  return `${count} ${count === 1 ? 'cheque' : 'cheques'}`;
}

/** The stored count when it is a whole number, else the cheques the record holds. */
export function savedVoucherChequeCount(voucher: Pick<PaymentVoucher, 'chequeCount' | 'cheques'>): number {
  if (Number.isInteger(voucher.chequeCount) && voucher.chequeCount >= 0) return voucher.chequeCount;
  return Array.isArray(voucher.cheques) ? voucher.cheques.length : 0;
}

/** The creation day (15 May 2026), or null when it does not read. */
export function savedVoucherCreatedLabel(createdAt: unknown): string | null {
  return formatTimestampDay(createdAt) || null;
}

export type SavedVoucherDetailKind = 'unit' | 'contact' | 'property';

/** The unit, contact number and property reference that have text, in this order. */
export function savedVoucherDetailItems(
  voucher: Pick<PaymentVoucher, 'unit' | 'contactNo' | 'propertyRef'>,
): { kind: SavedVoucherDetailKind; text: string }[] {
  const details: { kind: SavedVoucherDetailKind; text: string }[] = [
    { kind: 'unit', text: text(voucher.unit).trim() },
    { kind: 'contact', text: text(voucher.contactNo).trim() },
    { kind: 'property', text: text(voucher.propertyRef).trim() },
  ];
  return details.filter((detail) => detail.text !== '');
}

/** The line under the total: the bank label and a slash when there is one, then the template. */
export function savedVoucherBankLine(voucher: Pick<PaymentVoucher, 'bankLabel' | 'templateName'>): {
  bankLabel: string | null;
  templateName: string;
} {
  const bankLabel = text(voucher.bankLabel);
  return { bankLabel: bankLabel !== '' ? bankLabel : null, templateName: text(voucher.templateName) };
}
