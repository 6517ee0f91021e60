// The payment voucher record that Save sends, and the way back from a stored
// record to the cheques and texts its sheets show.

import type { Bank, ChequeTemplate, JobCheque, PaymentVoucher } from '@/data/records';
import { normaliseDecimalPlaces } from '@/engine/amounts';

/** The job's details a voucher carries. */
export type VoucherDetails = Pick<
  PaymentVoucher,
  'voucherNo' | 'customer' | 'unit' | 'contactNo' | 'propertyRef' | 'memo' | 'currencyCode' | 'decimalPlaces'
>;

/** The bank's name, else the template's own bank label. */
export function voucherBankLabel(bank: Pick<Bank, 'name'>, template: Pick<ChequeTemplate, 'bankLabel'>): string {
  const name = typeof bank.name === 'string' ? bank.name : '';
  if (name !== '') return name;
  return typeof template.bankLabel === 'string' ? template.bankLabel : '';
}

/** The record Save sends: no id, the cheques' texts as they are. */
export function paymentVoucherRecord(
  bank: Pick<Bank, 'name'>,
  template: Pick<ChequeTemplate, 'id' | 'name' | 'bankLabel'>,
  cheques: readonly JobCheque[],
  details: VoucherDetails,
  totalAmount: string,
): PaymentVoucher {
  return {
    templateId: template.id,
    templateName: template.name,
    bankLabel: voucherBankLabel(bank, template),
    voucherNo: details.voucherNo,
    customer: details.customer,
    unit: details.unit,
    contactNo: details.contactNo,
    propertyRef: details.propertyRef,
    memo: details.memo,
    currencyCode: details.currencyCode,
    decimalPlaces: details.decimalPlaces,
    totalAmount,
    chequeCount: cheques.length,
    cheques: cheques.map((cheque) => ({
      number: cheque.number,
      date: cheque.date,
      amount: cheque.amount,
      payee: cheque.payee,
      remarks: cheque.memo,
    })),
  };
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** A stored voucher's cheques as sheet cheques; a record written elsewhere may lack fields. */
export function savedVoucherCheques(voucher: PaymentVoucher): JobCheque[] {
  const stored: unknown[] = Array.isArray(voucher.cheques) ? voucher.cheques : [];
  return stored.map((entry) => {
    const cheque = (entry !== null && typeof entry === 'object' ? entry : {}) as Record<string, unknown>;
    const number = typeof cheque.number === 'number' ? cheque.number : Number(cheque.number);
    return {
      id: `${text(voucher.id)}-${String(cheque.number ?? '')}`,
      number: Number.isFinite(number) ? number : 0,
      date: text(cheque.date),
      amount: text(cheque.amount),
      payee: text(cheque.payee),
      memo: text(cheque.remarks),
      amountWordsLine1: '',
      amountWordsLine2: '',
      crossing: '',
    };
  });
}

/** A stored voucher's detail texts, each a text whatever the record holds. */
export function savedVoucherDetails(voucher: PaymentVoucher): VoucherDetails & { totalAmount: string } {
  return {
    voucherNo: text(voucher.voucherNo),
    customer: text(voucher.customer),
    unit: text(voucher.unit),
    contactNo: text(voucher.contactNo),
    propertyRef: text(voucher.propertyRef),
    memo: text(voucher.memo),
    currencyCode: text(voucher.currencyCode),
    decimalPlaces: normaliseDecimalPlaces(voucher.decimalPlaces),
    totalAmount: text(voucher.totalAmount),
  };
}
