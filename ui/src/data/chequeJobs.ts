import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import { filterQuery } from './listQuery';
import type { ChequeJob, ChequeJobFilters, ChequeJobListPage, PaymentVoucher } from './records';

export async function listChequeJobs(filters: ChequeJobFilters = {}): Promise<ChequeJobListPage> {
  const answer = await apiRequest('GET', '/api/app/cheque-jobs', undefined, { query: filterQuery(filters) });
  return checkedAnswer(answer, { jobs: 'list', pagination: 'record' });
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
