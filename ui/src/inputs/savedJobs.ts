// The saved cheque jobs list: what the screen sends for its filters, how it
// names a job and which page it shows after a delete.

import type { ChequeJob, ChequeJobFilters, ChequeJobKeyFilters } from '@/data';
import { formatTimestampDay } from '@/engine/dates';

export const ALL_BANKS = '__all_banks__';
export const chequeJobPageSizes: readonly number[] = [10, 20, 50];
export const DEFAULT_PAGE_SIZE = 10;

export interface SavedJobsFilters {
  search: string;
  bankId: string;
  createdFrom: string;
  createdTo: string;
  page: number;
  pageSize: number;
}

export const startFilters: SavedJobsFilters = {
  search: '',
  bankId: ALL_BANKS,
  createdFrom: '',
  createdTo: '',
  page: 1,
  pageSize: DEFAULT_PAGE_SIZE,
};

/** The query's key (values as the screen holds them) and the request (only the values that filter). */
export function savedJobsQuery(filters: SavedJobsFilters, sentSearch: string): { key: ChequeJobKeyFilters; request: ChequeJobFilters } {
  const key: ChequeJobKeyFilters = {
    page: filters.page,
    pageSize: filters.pageSize,
    search: sentSearch,
    bankId: filters.bankId,
    createdDateFrom: filters.createdFrom,
    createdDateTo: filters.createdTo,
  };
  const request: ChequeJobFilters = { page: filters.page, pageSize: filters.pageSize };
  if (sentSearch !== '') request.search = sentSearch;
  if (filters.bankId !== ALL_BANKS) request.bankId = filters.bankId;
  if (filters.createdFrom !== '') request.createdDateFrom = filters.createdFrom;
  if (filters.createdTo !== '') request.createdDateTo = filters.createdTo;
  return { key, request };
}

export function isFilterActive(filters: SavedJobsFilters, sentSearch: string): boolean {
  return sentSearch !== '' || filters.bankId !== ALL_BANKS || filters.createdFrom !== '' || filters.createdTo !== '';
}

/** "Reset" has something to do: a filter, another page or another page size. */
export function canReset(filters: SavedJobsFilters, sentSearch: string): boolean {
  return isFilterActive(filters, sentSearch) || filters.page !== 1 || filters.pageSize !== DEFAULT_PAGE_SIZE;
}

/** "Showing a-b of t" from the screen's own page and page size, or nothing for an empty answer. */
export function showingRange(page: number, pageSize: number, jobsOnPage: number, total: number): string | null {
  if (!(total > 0)) return null;
  const first = (page - 1) * pageSize + 1;
  return `Showing ${first}-${first + jobsOnPage - 1} of ${total}`;
}

/**
 * The page to show once an answer is in: a page beyond the last one (jobs
 * deleted here or on another workstation) becomes the last one.
 */
export function pageWithin(page: number, totalPages: number | undefined): number {
  return typeof totalPages === 'number' && totalPages >= 1 && page > totalPages ? totalPages : page;
}

/** After a delete: the page before when the deleted job was the only one on a later page. */
export function pageAfterDelete(page: number, jobsOnPage: number): number {
  return jobsOnPage === 1 && page > 1 ? page - 1 : page;
}

const trimmed = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

/** The job's payee, else its first cheque payee, else its voucher number or customer; each trimmed. */
export function savedJobTitle(job: Pick<ChequeJob, 'payee' | 'cheques' | 'voucherNo' | 'customer'>): string {
  const chequePayee = (Array.isArray(job.cheques) ? job.cheques : []).map((cheque) => trimmed(cheque?.payee)).find((name) => name !== '');
  return trimmed(job.payee) || chequePayee || trimmed(job.voucherNo) || trimmed(job.customer) || 'Untitled job';
}

export function savedJobSubtitle(job: Pick<ChequeJob, 'voucherNo' | 'customer'>): string {
  return [trimmed(job.voucherNo), trimmed(job.customer)].filter((part) => part !== '').join(' / ');
}

export function chequeCountLabel(count: number): string {
  return `${count} cheque${count === 1 ? '' : 's'}`;
}

/** The creation day (05 Jan 2026); nothing for a time that does not read. */
export const createdDateLabel = formatTimestampDay;
