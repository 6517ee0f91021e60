// A chequebook as the screens read it: with its bank and its template. The
// Private host stores chequebooks with their two ids only, so both records
// are found in the cached bank and template lists; a chequebook whose bank
// or template is gone is marked, never read through.

import type { Bank, Chequebook, ChequeTemplate } from '@/data';
import { TEMPLATE_MISSING } from '@/marks/templateMissing';

export type ChequebookState =
  /** Its bank and template are known: it can be opened. */
  | 'ready'
  /** A list it needs is still being read. */
  | 'loading'
  /** Its bank or its template no longer exists (or its bank's templates could not be read). */
  | 'missing';

export interface JoinedChequebook {
  /** The stored chequebook with `bank` and `template` set once they are found. */
  chequebook: Chequebook;
  state: ChequebookState;
}

export { TEMPLATE_MISSING } from '@/marks/templateMissing';

export interface TemplateList {
  templates: readonly ChequeTemplate[] | undefined;
  failed: boolean;
}

export function joinChequebooks(
  chequebooks: readonly Chequebook[],
  banks: readonly Bank[] | undefined,
  templatesOf: (bankId: string) => TemplateList,
): JoinedChequebook[] {
  const bankById = new Map((banks ?? []).map((bank) => [bank.id, bank]));
  return chequebooks.map((stored) => {
    // The records the back end may have joined itself are not trusted: only the lists say what exists.
    const { bank: _bank, template: _template, ...chequebook } = stored;
    if (banks === undefined) return { chequebook, state: 'loading' };
    const bank = bankById.get(stored.bankId);
    if (!bank) return { chequebook, state: 'missing' };
    const list = templatesOf(bank.id);
    if (list.failed) return { chequebook: { ...chequebook, bank }, state: 'missing' };
    if (list.templates === undefined) return { chequebook: { ...chequebook, bank }, state: 'loading' };
    const template = list.templates.find((entry) => entry.id === stored.templateId);
    if (!template) return { chequebook: { ...chequebook, bank }, state: 'missing' };
    return { chequebook: { ...chequebook, bank, template }, state: 'ready' };
  });
}

/** The banks whose templates the joined list needs: every known bank some chequebook names. */
export function chequebookBankIds(chequebooks: readonly Chequebook[], banks: readonly Bank[] | undefined): string[] {
  const known = new Set((banks ?? []).map((bank) => bank.id));
  return [...new Set(chequebooks.map((chequebook) => chequebook.bankId))].filter((id) => known.has(id));
}

/** "<bank name> / <template name>", with the mark in place of what is gone. */
export function chequebookLabel({ chequebook, state }: JoinedChequebook): string {
  const bank = chequebook.bank?.name ?? '';
  const template = chequebook.template?.name ?? (state === 'loading' ? '' : TEMPLATE_MISSING);
  return bank === '' ? template : `${bank} / ${template}`;
}
