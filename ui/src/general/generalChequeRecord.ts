// The general cheque the entry saves, and the payee id it names.

import { collapseWhitespace, type Bank, type ChequeTemplate, type GeneralCheque, type Payee } from '@/data';
import { savedChequeNumber, type ChequeNumberRange } from './chequeNumbers';
import type { EntryForm } from './entryForm';
import { isEmptyRow, toPaymentDetail } from './paymentDetailRows';

/** The saved payee whose name is the collapsed payee, letter for letter; else null. */
export function savedPayeeId(payees: readonly Pick<Payee, 'id' | 'name'>[], payee: string): string | null {
  const wanted = collapseWhitespace(payee);
  if (wanted === '') return null;
  return payees.find((entry) => collapseWhitespace(entry.name) === wanted)?.id ?? null;
}

/** The name printed on the cheque: the payee name, else the payee, collapsed. */
export function printedPayeeName(form: Pick<EntryForm, 'payee' | 'payeeName'>): string {
  const name = collapseWhitespace(form.payeeName);
  return name !== '' ? name : collapseWhitespace(form.payee);
}

export interface RecordContext {
  chequebookId: string;
  bank: Bank | undefined;
  /** The effective template (the chequebook's with the account's override). */
  template: ChequeTemplate;
  range: ChequeNumberRange | null;
  payees: readonly Pick<Payee, 'id' | 'name'>[];
}

/**
 * The cheque key by key, in the order the back end stores it. An edit
 * carries the cheque's first creation time: without it the back end stamps
 * the cheque as created now and moves it to the top of the registers.
 */
export function generalChequeRecord(form: EntryForm, context: RecordContext): GeneralCheque {
  const record: GeneralCheque = {
    ...(form.savedId !== null ? { id: form.savedId } : {}),
    chequebookId: context.chequebookId,
    chequeNumber: savedChequeNumber(form.chequeNumber, context.range, form.keptNumber),
    voucherNo: form.voucherNo.trim(),
    bank: context.bank,
    template: context.template,
    payeeId: savedPayeeId(context.payees, form.payee),
    payee: collapseWhitespace(form.payee),
    payeeName: printedPayeeName(form),
    crossing: form.crossing,
    amount: form.amount,
    memo: form.memo,
    issueDate: form.issueDate,
    chequeDate: form.chequeDate,
    status: form.status,
    paymentDetails: form.rows.filter((row) => !isEmptyRow(row)).map(toPaymentDetail),
  };
  if (form.savedId !== null && form.savedCreatedAt !== null) record.createdAt = form.savedCreatedAt;
  return record;
}
