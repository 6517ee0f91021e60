// What a delete of a bank or a template leaves behind, said before the user
// confirms it. The Private host deletes a template with its override, and a
// bank with its templates and their overrides; it touches nothing else. A
// saved cheque job holds its own copy of the bank and the template it was
// saved with (overrides laid over), and opens and prints from that copy. A
// chequebook holds only the bank's and the template's ids: once either is
// gone it shows "Template missing" and writes no cheques until it is edited
// to name another.

import type { Chequebook } from '@/data';
import { TEMPLATE_MISSING } from '@/marks/templateMissing';

export interface DeleteUses {
  jobs: number;
  chequebooks: number;
}

/** The uses as far as they are known: still being counted, not countable, or counted. */
export type DeleteUsesState = { status: 'counting' } | { status: 'failed' } | { status: 'counted'; uses: DeleteUses };

export interface UsedRecord {
  bankId: string;
  /** A template of the bank; without it, the bank itself. */
  templateId?: string;
}

/** The chequebooks that name the bank, or the template. */
export function chequebooksUsing(chequebooks: readonly Chequebook[], used: UsedRecord): number {
  return chequebooks.filter((book) =>
    used.templateId === undefined ? book.bankId === used.bankId : book.templateId === used.templateId,
  ).length;
}

/** Joins the two counts' reads into one state: counted only when both are. */
export function usesState(jobs: { count?: number; failed: boolean }, chequebooks: { count?: number; failed: boolean }): DeleteUsesState {
  if (jobs.failed || chequebooks.failed) return { status: 'failed' };
  if (jobs.count === undefined || chequebooks.count === undefined) return { status: 'counting' };
  return { status: 'counted', uses: { jobs: jobs.count, chequebooks: chequebooks.count } };
}

export const COUNTING_USES = 'Checking which saved cheque jobs and chequebooks use it…';
export const USES_UNKNOWN = 'Could not check which saved cheque jobs and chequebooks use it.';
export const NO_USES = 'No saved cheque jobs or chequebooks use it.';

const counted = (n: number, noun: string) => `${n} ${noun}${n === 1 ? '' : 's'}`;
const uses = (n: number) => (n === 1 ? 'uses' : 'use');

/** One sentence per kind of record that uses the deleted one, saying how many and what becomes of them. */
export function deleteUsesText(state: DeleteUsesState, deleted: 'bank' | 'template'): string {
  if (state.status === 'counting') return COUNTING_USES;
  if (state.status === 'failed') return USES_UNKNOWN;
  const { jobs, chequebooks } = state.uses;
  if (jobs === 0 && chequebooks === 0) return NO_USES;
  const copy = deleted === 'bank' ? 'the bank and the template' : 'the template';
  const other = deleted === 'bank' ? 'another bank and template' : 'another template';
  const sentences: string[] = [];
  if (jobs > 0) {
    sentences.push(
      `${counted(jobs, 'saved cheque job')} ${uses(jobs)} it: ${jobs === 1 ? 'it keeps' : 'each keeps'} its own copy of ${copy} and still opens and prints as saved.`,
    );
  }
  if (chequebooks > 0) {
    const one = chequebooks === 1;
    sentences.push(
      `${counted(chequebooks, 'chequebook')} ${uses(chequebooks)} it: ${one ? 'it stays' : 'they stay'}, marked "${TEMPLATE_MISSING}", and ${one ? 'writes' : 'write'} no cheques until you choose ${other} for ${one ? 'it' : 'them'}.`,
    );
  }
  return sentences.join(' ');
}
