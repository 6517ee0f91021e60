import { apiRequest } from './apiClient';
import type { CompanyProfileUpdate } from './records';

/** The caller takes `registration` out of the answer and stores it as its own record. */
export async function updateAccountProfile(update: CompanyProfileUpdate): Promise<{ registration: unknown }> {
  return (await apiRequest('PUT', '/api/app/account', update)) as { registration: unknown };
}
