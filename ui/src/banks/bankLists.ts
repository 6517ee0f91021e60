// Which banks the administration shows where.

import type { Bank } from '@/data';

/**
 * The bank list: the account's own banks, and catalog banks only while the
 * user has templates under them (the host counts them when it answers).
 */
export function administeredBanks(banks: readonly Bank[]): Bank[] {
  return banks.filter((bank) => bank.source === 'user' || (bank.customTemplateCount ?? 0) > 0);
}

/** Each id once, at its first place, showing its last record (a catalog and a user bank may share an id). */
export function banksOncePerId(banks: readonly Bank[]): Bank[] {
  const last = new Map<string, Bank>();
  for (const bank of banks) last.set(bank.id, bank);
  const seen = new Set<string>();
  const result: Bank[] = [];
  for (const bank of banks) {
    if (seen.has(bank.id)) continue;
    seen.add(bank.id);
    result.push(last.get(bank.id)!);
  }
  return result;
}

/** "…and its 3 cheque templates": what else goes when a bank is deleted. */
export function bankDeleteText(bank: Bank | null): string {
  if (!bank) return 'This will remove the selected bank from your banks list.';
  const count = bank.templateCount ?? 0;
  if (count <= 0) return `This will remove ${bank.name} from your banks list.`;
  const templates = count === 1 ? '1 cheque template' : `${count} cheque templates`;
  return `This will remove ${bank.name} and its ${templates} from your banks list.`;
}
