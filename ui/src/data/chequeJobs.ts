import { apiRequest } from './apiClient';
import { filterQuery } from './listQuery';
import type { ChequeJob, ChequeJobFilters, ChequeJobListPage, PaymentVoucher } from './records';

export async function listChequeJobs(filters: ChequeJobFilters = {}): Promise<ChequeJobListPage> {
  return (await apiRequest('GET', '/api/app/cheque-jobs', undefined, { query: filterQuery(filters) })) as ChequeJobListPage;
}

/** A reopened job carries `jobId` and replaces the stored one. */
export async function saveChequeJob(job: ChequeJob): Promise<{ job: ChequeJob }> {
  return (await apiRequest('POST', '/api/app/cheque-jobs', job)) as { job: ChequeJob };
}

export async function deleteChequeJob(jobId: string): Promise<unknown> {
  return apiRequest('DELETE', '/api/app/cheque-jobs', { jobId });
}

export async function listPaymentVouchers(): Promise<{ jobs: PaymentVoucher[] }> {
  return (await apiRequest('GET', '/api/app/payment-vouchers')) as { jobs: PaymentVoucher[] };
}

/** The cloud service answers `job` null for a voucher it already holds; the caller then stores nothing. */
export async function savePaymentVoucher(voucher: PaymentVoucher): Promise<{ job: PaymentVoucher | null }> {
  return (await apiRequest('POST', '/api/app/payment-vouchers', voucher)) as { job: PaymentVoucher | null };
}
