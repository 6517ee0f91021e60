import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import type { Bank } from './records';
import { withSafetyPassword } from './safetyPassword';
import { codePointLength, collapseWhitespace } from './text';

export interface BankInput {
  id?: string;
  name: string;
  logoUrl?: string | null;
  logoKey?: string | null;
  [key: string]: unknown;
}

function prepareBank<T extends BankInput>(bank: T): T {
  const name = collapseWhitespace(bank.name ?? '');
  if (codePointLength(name) < 2) throw new Error('Bank name must be at least 2 characters.');
  return { ...bank, name };
}

function bankOf(answer: unknown): Bank {
  return checkedAnswer<{ bank: Bank }>(answer, { bank: 'record' }).bank;
}

export async function listBanks(): Promise<{ banks: Bank[] }> {
  return checkedAnswer(await apiRequest('GET', '/api/app/banks'), { banks: 'list' });
}

export async function createBank(bank: BankInput): Promise<Bank> {
  return bankOf(await apiRequest('POST', '/api/app/banks', prepareBank(bank)));
}

export async function updateBank(bank: BankInput): Promise<Bank> {
  return bankOf(await apiRequest('PUT', '/api/app/banks', prepareBank(bank)));
}

/** A bank that still has templates takes them with it, so the back end may ask for the safety password. */
export async function deleteBank(bankId: string, safetyPassword?: string | null): Promise<void> {
  await apiRequest('DELETE', '/api/app/banks', withSafetyPassword({ bankId }, safetyPassword));
}
