// The form of the general cheque entry: its start values, a reopened
// cheque's values, and every change the screen makes to it. The amount
// follows the rows' total: it takes the total whenever the total changes.

import type { GeneralCheque, GeneralChequeStatus } from '@/data';
import { formatAmountInput } from '@/engine/amounts';
import { NO_CROSSING } from '@/engine/options';
import { normaliseChequeStatus } from './chequeStatus';
import {
  emptyRow,
  freshRowKeys,
  rowsFromDetails,
  rowsTotal,
  type PaymentDetailRow,
  type PaymentDetailText,
} from './paymentDetailRows';

export interface EntryForm {
  payee: string;
  payeeName: string;
  crossing: string;
  voucherNo: string;
  amount: string;
  memo: string;
  issueDate: string;
  chequeDate: string;
  status: GeneralChequeStatus;
  rows: PaymentDetailRow[];
  /** The chosen number as text; empty is no number. */
  chequeNumber: string;
  /** The saved cheque's id and first creation time, once saved or reopened. */
  savedId: string | null;
  savedCreatedAt: string | null;
  /**
   * The number a reopened cheque was saved with, kept even outside the
   * chequebook's present range; null for a new (or reset) cheque, which
   * takes the suggested number instead.
   */
  keptNumber: number | null;
  /** A reopened cheque is never given a suggestion; a new or reset one always. */
  reopened: boolean;
  decimalPlaces: number;
  /** The rows' total the amount last followed. */
  total: string;
}

export type FormText = 'payee' | 'payeeName' | 'crossing' | 'voucherNo' | 'memo' | 'issueDate' | 'chequeDate' | 'chequeNumber';

export interface ImportedDetails {
  voucherNo: string;
  paymentDetails: readonly { docNo: string; date: string; refNo: string; description: string; amount: string }[];
}

export type EntryChange =
  | { type: 'set'; field: FormText; value: string }
  | { type: 'edit row'; clientId: string; field: PaymentDetailText; value: string }
  | { type: 'add row' }
  | { type: 'remove row'; clientId: string }
  | { type: 'import'; details: ImportedDetails }
  | { type: 'reset'; today: string }
  | { type: 'saved'; cheque: Pick<GeneralCheque, 'id' | 'chequeNumber' | 'createdAt'> };

export function newEntryForm(today: string, decimalPlaces: number): EntryForm {
  const rows = [emptyRow(freshRowKeys([], 1)[0]!)];
  return {
    payee: '',
    payeeName: '',
    crossing: NO_CROSSING,
    voucherNo: '',
    amount: '',
    memo: '',
    issueDate: today,
    chequeDate: today,
    status: 'Issued',
    rows,
    chequeNumber: '',
    savedId: null,
    savedCreatedAt: null,
    keptNumber: null,
    reopened: false,
    decimalPlaces,
    total: rowsTotal(rows, decimalPlaces),
  };
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

export function entryFormFromCheque(cheque: GeneralCheque, decimalPlaces: number): EntryForm {
  const rows = rowsFromDetails(cheque.paymentDetails);
  return {
    payee: text(cheque.payee),
    payeeName: text(cheque.payeeName),
    crossing: text(cheque.crossing) || NO_CROSSING,
    voucherNo: typeof cheque.voucherNo === 'string' ? cheque.voucherNo : '',
    amount: text(cheque.amount),
    memo: text(cheque.memo),
    issueDate: text(cheque.issueDate),
    chequeDate: text(cheque.chequeDate),
    status: normaliseChequeStatus(cheque.status),
    rows,
    chequeNumber: Number.isSafeInteger(cheque.chequeNumber) ? String(cheque.chequeNumber) : '',
    savedId: typeof cheque.id === 'string' && cheque.id !== '' ? cheque.id : null,
    savedCreatedAt: typeof cheque.createdAt === 'string' ? cheque.createdAt : null,
    keptNumber: Number.isSafeInteger(cheque.chequeNumber) ? (cheque.chequeNumber as number) : null,
    reopened: true,
    decimalPlaces,
    total: rowsTotal(rows, decimalPlaces),
  };
}

/** New rows; the amount takes their total when it differs from the one it last followed. */
function withRows(form: EntryForm, rows: PaymentDetailRow[]): EntryForm {
  const total = rowsTotal(rows, form.decimalPlaces);
  return total === form.total ? { ...form, rows } : { ...form, rows, total, amount: total };
}

export function changeEntry(form: EntryForm, change: EntryChange): EntryForm {
  switch (change.type) {
    case 'set':
      return { ...form, [change.field]: change.value };
    case 'edit row': {
      const value = change.field === 'amount' ? formatAmountInput(change.value, form.decimalPlaces) : change.value;
      return withRows(
        form,
        form.rows.map((row) => (row.clientId === change.clientId ? { ...row, [change.field]: value } : row)),
      );
    }
    case 'add row':
      return withRows(form, [...form.rows, emptyRow(freshRowKeys(form.rows, 1)[0]!)]);
    case 'remove row': {
      const rest = form.rows.filter((row) => row.clientId !== change.clientId);
      return withRows(form, rest.length > 0 ? rest : [emptyRow(freshRowKeys(form.rows, 1)[0]!)]);
    }
    case 'import': {
      const details = change.details.paymentDetails;
      const keys = freshRowKeys(form.rows, Math.max(1, details.length));
      const rows = details.length > 0 ? details.map((detail, i) => ({ ...detail, clientId: keys[i]!, id: '' })) : [emptyRow(keys[0]!)];
      const next = withRows(form, rows);
      return change.details.voucherNo !== '' ? { ...next, voucherNo: change.details.voucherNo } : next;
    }
    case 'reset':
      return newEntryForm(change.today, form.decimalPlaces);
    case 'saved': {
      const { cheque } = change;
      return {
        ...form,
        savedId: typeof cheque.id === 'string' && cheque.id !== '' ? cheque.id : form.savedId,
        savedCreatedAt: typeof cheque.createdAt === 'string' ? cheque.createdAt : form.savedCreatedAt,
        chequeNumber: Number.isSafeInteger(cheque.chequeNumber) ? String(cheque.chequeNumber) : '',
      };
    }
  }
}
