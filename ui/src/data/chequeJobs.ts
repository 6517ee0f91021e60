import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import { LARGEST_PAGE_SIZE } from './generalCheques';
import { filterQuery } from './listQuery';
import type { ChequeJob, ChequeJobFilters, ChequeJobListPage, PaymentVoucher } from './records';

export async function listChequeJobs(filters: ChequeJobFilters = {}): Promise<ChequeJobListPage> {
  const answer = await apiRequest('GET', '/api/app/cheque-jobs', undefined, { query: filterQuery(filters) });
  return checkedAnswer(answer, { jobs: 'list', pagination: 'record' });
}

export interface ChequeJobUse {
  bankId: string;
  /** One of the bank's templates; without it, every job of the bank counts. */
  templateId?: string;
}

/**
 * How many saved jobs were saved with a bank, or with one of its templates.
 * The list's total under its filters, read from a one-job page. A back end
 * that does not say it applied the template filter (it names it among the
 * applied filters when it did) is read page after page of the bank's jobs,
 * counting those whose own copy of the template has the id.
 */
export async function countChequeJobs({ bankId, templateId }: ChequeJobUse): Promise<number> {
  const first = await listChequeJobs({ page: 1, pageSize: 1, bankId, templateId });
  if (templateId === undefined || first.filters?.applied?.templateId === templateId) return first.pagination.total;
  let count = 0;
  let lastPage = Number.POSITIVE_INFINITY;
  for (let page = 1; page <= lastPage; page += 1) {
    const answer = await listChequeJobs({ page, pageSize: LARGEST_PAGE_SIZE, bankId });
    count += answer.jobs.filter((job) => job.template?.id === templateId).length;
    if (answer.pagination.hasNextPage !== true) break;
    // The first answer's count of pages bounds the reading, as for the general cheques.
    if (page === 1) lastPage = Number.isSafeInteger(answer.pagination.totalPages) ? answer.pagination.totalPages : 1;
  }
  return count;
}

/** A reopened job carries `jobId` and replaces the stored one. */
export async function saveChequeJob(job: ChequeJob): Promise<{ job: ChequeJob }> {
  return checkedAnswer(await apiRequest('POST', '/api/app/cheque-jobs', job), { job: 'record' });
}

export async function deleteChequeJob(jobId: string): Promise<unknown> {
  return apiRequest('DELETE', '/api/app/cheque-jobs', { jobId });
}

export async function listPaymentVouchers(): Promise<{ jobs: PaymentVoucher[] }> {
  return checkedAnswer(await apiRequest('GET', '/api/app/payment-vouchers'), { jobs: 'list' });
}

/** The cloud service answers `job` null for a voucher it already holds; the caller then stores nothing. */
export async function savePaymentVoucher(voucher: PaymentVoucher): Promise<{ job: PaymentVoucher | null }> {
  return checkedAnswer(await apiRequest('POST', '/api/app/payment-vouchers', voucher), { job: 'record or null' });
}
