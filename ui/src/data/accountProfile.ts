import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import type { CompanyProfileUpdate } from './records';

/** The caller takes `registration` out of the answer and stores it as its own record. */
export async function updateAccountProfile(update: CompanyProfileUpdate): Promise<{ registration: Record<string, unknown> }> {
  return checkedAnswer(await apiRequest('PUT', '/api/app/account', update), { registration: 'record' });
}
