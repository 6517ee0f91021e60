import { useQueries, useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { bankQueries, chequebookQueries, chequeTemplateQueries, type ChequeTemplate } from '@/data';
import { chequebookBankIds, joinChequebooks, type JoinedChequebook, type TemplateList } from './chequebookJoin';

export interface ChequebookList {
  chequebooks: JoinedChequebook[];
  /** Whether the chequebook list has answered at least once. */
  known: boolean;
  isPending: boolean;
  error: Error | null;
}

/**
 * The account's chequebooks, each with its bank and template from the
 * cached lists (["banks"] and ["cheque-templates", bank id]), which every
 * screen that lists chequebooks shares.
 */
export function useChequebooks(): ChequebookList {
  const chequebooks = useQuery(chequebookQueries.list());
  const banks = useQuery(bankQueries.list());
  const stored = chequebooks.data?.chequebooks;
  const bankList = banks.data?.banks;
  const bankIds = useMemo(() => chequebookBankIds(stored ?? [], bankList), [stored, bankList]);
  const templates = useQueries({ queries: bankIds.map((bankId) => chequeTemplateQueries.list(bankId)) });

  const byBank = new Map<string, TemplateList>();
  bankIds.forEach((bankId, index) => {
    const query = templates[index];
    byBank.set(bankId, {
      templates: query?.data?.templates as ChequeTemplate[] | undefined,
      failed: query?.isError === true && query.data === undefined,
    });
  });
  // A failed bank read leaves every chequebook without its bank: missing, not loading for ever.
  const banksKnown = bankList ?? (banks.isError ? [] : undefined);
  const joined = joinChequebooks(stored ?? [], banksKnown, (bankId) => byBank.get(bankId) ?? { templates: undefined, failed: false });

  return {
    chequebooks: joined,
    known: stored !== undefined,
    isPending: chequebooks.isPending,
    error: chequebooks.error,
  };
}
