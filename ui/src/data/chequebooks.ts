import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import type { Chequebook } from './records';

/** Only a real inversion is refused: equal numbers, a missing number or a non-number pass. */
export function checkChequebookRange(chequebook: Pick<Chequebook, 'startingChequeNumber' | 'endingChequeNumber'>): void {
  const { startingChequeNumber: start, endingChequeNumber: end } = chequebook;
  if (typeof start === 'number' && typeof end === 'number' && end < start) {
    throw new Error('The ending cheque number must not be lower than the starting cheque number.');
  }
}

function chequebookOf(answer: unknown): Chequebook {
  return checkedAnswer<{ chequebook: Chequebook }>(answer, { chequebook: 'record' }).chequebook;
}

export async function listChequebooks(): Promise<{ chequebooks: Chequebook[] }> {
  return checkedAnswer(await apiRequest('GET', '/api/app/chequebooks'), { chequebooks: 'list' });
}

export async function createChequebook(chequebook: Chequebook): Promise<Chequebook> {
  checkChequebookRange(chequebook);
  return chequebookOf(await apiRequest('POST', '/api/app/chequebooks', chequebook));
}

export async function updateChequebook(chequebook: Chequebook): Promise<Chequebook> {
  checkChequebookRange(chequebook);
  return chequebookOf(await apiRequest('PUT', '/api/app/chequebooks', chequebook));
}

export async function deleteChequebook(chequebookId: string): Promise<void> {
  await apiRequest('DELETE', '/api/app/chequebooks', { chequebookId });
}
