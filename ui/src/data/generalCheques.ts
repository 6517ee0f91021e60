import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import { filterQuery } from './listQuery';
import type { GeneralCheque, GeneralChequeFilters, GeneralChequeListPage } from './records';

export async function listGeneralCheques(filters: GeneralChequeFilters = {}): Promise<GeneralChequeListPage> {
  const answer = await apiRequest('GET', '/api/app/general-cheques', undefined, { query: filterQuery(filters) });
  return checkedAnswer(answer, { cheques: 'list', pagination: 'record' });
}

/** The most a page may hold on either back end. */
export const LARGEST_PAGE_SIZE = 50;

/**
 * Every cheque the filters match, read page after page at the largest page
 * size until the answer has no next page. The last page the first answer
 * counted bounds the reading, so a back end that always says "next" cannot
 * keep it going.
 */
export async function listEveryGeneralCheque(filters: Omit<GeneralChequeFilters, 'page' | 'pageSize'>): Promise<GeneralCheque[]> {
  const cheques: GeneralCheque[] = [];
  let lastPage = Number.POSITIVE_INFINITY;
  for (let page = 1; page <= lastPage; page += 1) {
    const answer = await listGeneralCheques({ page, pageSize: LARGEST_PAGE_SIZE, ...filters });
    cheques.push(...answer.cheques);
    if (answer.pagination.hasNextPage !== true) break;
    if (page === 1) lastPage = Number.isSafeInteger(answer.pagination.totalPages) ? answer.pagination.totalPages : 1;
  }
  return cheques;
}

/** A cheque saved before carries its id and is replaced; an empty id is a new cheque. */
export async function saveGeneralCheque(cheque: GeneralCheque): Promise<{ cheque: GeneralCheque }> {
  const method = typeof cheque.id === 'string' && cheque.id !== '' ? 'PUT' : 'POST';
  return checkedAnswer(await apiRequest(method, '/api/app/general-cheques', cheque), { cheque: 'record' });
}

export async function deleteGeneralCheque(generalChequeId: string): Promise<void> {
  await apiRequest('DELETE', '/api/app/general-cheques', { generalChequeId });
}
