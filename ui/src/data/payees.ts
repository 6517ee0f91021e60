import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import { isObject } from './json';
import type { Payee, PayeeInput } from './records';
import { collapseWhitespace, optionalText } from './text';

/** Exactly the six keys the page holds; a missing phone or address becomes null. */
export function normalisePayee(value: unknown): Payee {
  const source = isObject(value) ? value : {};
  return {
    id: source.id as string,
    name: source.name as string,
    phone: (source.phone ?? null) as string | null,
    address: (source.address ?? null) as string | null,
    createdAt: source.createdAt as string,
    updatedAt: source.updatedAt as string,
  };
}

function preparePayee(input: PayeeInput): { name: string; phone: string | null; address: string | null } {
  const name = collapseWhitespace(input.name ?? '');
  if (name === '') throw new Error('Payee name is required.');
  return { name, phone: optionalText(input.phone), address: optionalText(input.address) };
}

/** False is how the back end says that no payee was stored (an update to a name in use). */
function payeeOrFalse(answer: unknown): Payee | false {
  const { payee } = checkedAnswer<{ payee?: unknown }>(answer, { payee: 'optional record' });
  return payee === undefined || payee === null ? false : normalisePayee(payee);
}

export async function listPayees(): Promise<Payee[]> {
  const { payees } = checkedAnswer<{ payees: unknown[] }>(await apiRequest('GET', '/api/app/payees'), { payees: 'list' });
  return payees.map(normalisePayee);
}

export async function createPayee(input: PayeeInput): Promise<Payee | false> {
  return payeeOrFalse(await apiRequest('POST', '/api/app/payees', preparePayee(input)));
}

export async function updatePayee(payeeId: string, input: PayeeInput): Promise<Payee | false> {
  return payeeOrFalse(await apiRequest('PUT', '/api/app/payees', { payeeId, ...preparePayee(input) }));
}

export async function deletePayee(payeeId: string): Promise<void> {
  await apiRequest('DELETE', '/api/app/payees', { payeeId });
}
