// The rules of the cheques register (directory and reconciliation): its
// filters and the list request they make, the paging texts, a row's texts
// and the record a status change sends.

import type { GeneralCheque, GeneralChequeFilters, GeneralChequeStatus } from '@/data';

export const ALL_PAYEES = '__all_payees__';
export const ALL_CHEQUEBOOKS = '__all_chequebooks__';
export const ALL_STATUSES = '__all_statuses__';
export const PAGE_SIZES = [10, 20, 50] as const;
export const FIRST_PAGE_SIZE = 10;

export interface RegisterFilters {
  search: string;
  voucherNo: string;
  payee: string;
  chequebookId: string;
  status: string;
  issueDateFrom: string;
  issueDateTo: string;
  chequeDateFrom: string;
  chequeDateTo: string;
}

export const startFilters: RegisterFilters = {
  search: '',
  voucherNo: '',
  payee: ALL_PAYEES,
  chequebookId: ALL_CHEQUEBOOKS,
  status: ALL_STATUSES,
  issueDateFrom: '',
  issueDateTo: '',
  chequeDateFrom: '',
  chequeDateTo: '',
};

/** The query key's part: the filters as they stand, sentinels included, with the page. */
export interface RegisterKey extends RegisterFilters {
  page: number;
  pageSize: number;
}

const unless = (value: string, all: string) => (value === all ? undefined : value);
const trimmedOrNone = (text: string) => (text.trim() === '' ? undefined : text.trim());

/** The list request, in the order the query string takes; empty and "all" values are left out. */
export function registerRequest(key: RegisterKey): GeneralChequeFilters {
  return {
    page: key.page,
    pageSize: key.pageSize,
    search: trimmedOrNone(key.search),
    payee: unless(key.payee, ALL_PAYEES),
    status: unless(key.status, ALL_STATUSES),
    voucherNo: trimmedOrNone(key.voucherNo),
    chequebookId: unless(key.chequebookId, ALL_CHEQUEBOOKS),
    issueDateFrom: key.issueDateFrom || undefined,
    issueDateTo: key.issueDateTo || undefined,
    chequeDateFrom: key.chequeDateFrom || undefined,
    chequeDateTo: key.chequeDateTo || undefined,
  };
}

export function filtersActive(filters: RegisterFilters): boolean {
  return (
    filters.search.trim() !== '' ||
    filters.voucherNo.trim() !== '' ||
    filters.payee !== ALL_PAYEES ||
    filters.chequebookId !== ALL_CHEQUEBOOKS ||
    filters.status !== ALL_STATUSES ||
    [filters.issueDateFrom, filters.issueDateTo, filters.chequeDateFrom, filters.chequeDateTo].some((date) => date !== '')
  );
}

/** "Reset" has nothing to do while no filter is set and the first page shows at 10 a page. */
export function canReset(filters: RegisterFilters, page: number, pageSize: number): boolean {
  return filtersActive(filters) || page !== 1 || pageSize !== FIRST_PAGE_SIZE;
}

export function chequeTitle(cheque: Pick<GeneralCheque, 'payee' | 'payeeName'>): string {
  const name = typeof cheque.payeeName === 'string' ? cheque.payeeName.trim() : '';
  if (name !== '') return name;
  const payee = typeof cheque.payee === 'string' ? cheque.payee.trim() : '';
  return payee !== '' ? payee : 'Untitled cheque';
}

/** "Cheque No 200002", or "No cheque number" for a cheque saved without one. */
export function chequeNumberText(chequeNumber: unknown): string {
  return typeof chequeNumber === 'number' && Number.isInteger(chequeNumber) ? `Cheque No ${chequeNumber}` : 'No cheque number';
}

export function invoiceCountText(details: unknown): string {
  const count = Array.isArray(details) ? details.length : 0;
  return `${count} invoice${count === 1 ? '' : 's'}`;
}

/**
 * The listed cheque with another status, key for key as stored. It keeps
 * the cheque's first creation time: without it the back end would stamp the
 * cheque as created now and move it to the top of every register.
 */
export function statusChangeRecord(cheque: GeneralCheque, status: GeneralChequeStatus): GeneralCheque {
  const record: GeneralCheque = {
    id: cheque.id,
    chequebookId: cheque.chequebookId,
    chequeNumber: cheque.chequeNumber ?? null,
    voucherNo: cheque.voucherNo ?? null,
    bank: cheque.bank,
    template: cheque.template,
    payeeId: cheque.payeeId,
    payee: cheque.payee,
    payeeName: cheque.payeeName,
    crossing: cheque.crossing,
    amount: cheque.amount,
    memo: cheque.memo,
    issueDate: cheque.issueDate,
    chequeDate: cheque.chequeDate,
    status,
    paymentDetails: cheque.paymentDetails,
  };
  if (typeof cheque.createdAt === 'string') record.createdAt = cheque.createdAt;
  return record;
}

