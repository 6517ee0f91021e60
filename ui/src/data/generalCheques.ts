import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import { filterQuery } from './listQuery';
import type { GeneralCheque, GeneralChequeFilters, GeneralChequeListPage } from './records';

export async function listGeneralCheques(filters: GeneralChequeFilters = {}): Promise<GeneralChequeListPage> {
  const answer = await apiRequest('GET', '/api/app/general-cheques', undefined, { query: filterQuery(filters) });
  return checkedAnswer(answer, { cheques: 'list', pagination: 'record' });
}

/** A cheque saved before carries its id and is replaced; an empty id is a new cheque. */
export async function saveGeneralCheque(cheque: GeneralCheque): Promise<{ cheque: GeneralCheque }> {
  const method = typeof cheque.id === 'string' && cheque.id !== '' ? 'PUT' : 'POST';
  return checkedAnswer(await apiRequest(method, '/api/app/general-cheques', cheque), { cheque: 'record' });
}

export async function deleteGeneralCheque(generalChequeId: string): Promise<void> {
  await apiRequest('DELETE', '/api/app/general-cheques', { generalChequeId });
}
