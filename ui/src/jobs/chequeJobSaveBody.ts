import type { Bank, ChequeJob, ChequeTemplate, JobCheque } from '@/data';
import type { ChequeJobValues } from '@/inputs/jobValues';

/** The saved record this page replaces on every save, or none for a new job. */
export interface SavedJobIdentity {
  id: string;
  /** Sent back so that saving again keeps the job's place in the list and its created-date filter. */
  createdAt: string | null;
}

const chequeForSave = (cheque: JobCheque): JobCheque => ({
  id: cheque.id,
  number: cheque.number,
  date: cheque.date,
  amount: cheque.amount,
  amountWordsLine1: cheque.amountWordsLine1,
  amountWordsLine2: cheque.amountWordsLine2,
  payee: cheque.payee,
  crossing: cheque.crossing,
  memo: cheque.memo,
});

/** The body of a save, keys in the order the record is stored with. */
export function chequeJobSaveBody(input: {
  saved: SavedJobIdentity | null;
  bank: Bank;
  template: ChequeTemplate;
  values: ChequeJobValues;
  cheques: readonly JobCheque[];
}): ChequeJob {
  const { saved, bank, template, values } = input;
  return {
    ...(saved ? { jobId: saved.id } : {}),
    bank,
    template,
    payee: values.payee,
    crossing: values.crossing,
    memo: values.memo,
    currencyCode: values.currencyCode,
    decimalPlaces: values.decimalPlaces,
    amount: values.amount,
    mode: values.mode,
    frequency: values.frequency,
    chequeCount: values.chequeCount,
    startDate: values.startDate,
    voucherNo: values.voucherNo,
    customer: values.customer,
    unit: values.unit,
    contactNo: values.contactNo,
    propertyRef: values.propertyRef,
    printedChequeIds: values.printedChequeIds,
    chequeOverrides: values.chequeOverrides,
    chequePrintableFieldVisibility: values.chequePrintableFieldVisibility,
    cheques: input.cheques.map(chequeForSave),
    ...(saved?.createdAt ? { createdAt: saved.createdAt } : {}),
  };
}
