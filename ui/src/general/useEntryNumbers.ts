import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { chequebookQueries, generalChequeQueries, type Chequebook } from '@/data';
import { chequeNumberRange, usedChequeNumbers, type ChequeNumberRange } from './chequeNumbers';

const given = (value: unknown) => value !== null && value !== undefined;

export interface EntryNumbers {
  range: ChequeNumberRange | null;
  used: ReadonlySet<number>;
  /** A read the numbers depend on is still running: no save may store a number yet. */
  reading: boolean;
}

/**
 * The chequebook's range (from the chequebook list when the one given lacks
 * a number, as a reopened cheque's does) and the numbers its other saved
 * cheques use, read from every page. A failed read counts as an empty list.
 */
export function useEntryNumbers(chequebook: Chequebook, savedId: string | null): EntryNumbers {
  const needsList = !given(chequebook.startingChequeNumber) || !given(chequebook.endingChequeNumber);
  const list = useQuery({ ...chequebookQueries.list(), enabled: needsList });
  const chequebookId = typeof chequebook.id === 'string' ? chequebook.id : '';
  const cheques = useQuery({ ...generalChequeQueries.byChequebook(chequebookId), enabled: chequebookId !== '' });

  const listed = needsList ? list.data?.chequebooks.find((entry) => entry.id === chequebook.id) : undefined;
  const start = given(chequebook.startingChequeNumber) ? chequebook.startingChequeNumber : listed?.startingChequeNumber;
  const end = given(chequebook.endingChequeNumber) ? chequebook.endingChequeNumber : listed?.endingChequeNumber;
  const range = useMemo(() => chequeNumberRange(start, end), [start, end]);
  const used = useMemo(() => usedChequeNumbers(cheques.data ?? [], savedId), [cheques.data, savedId]);

  return {
    range,
    used,
    reading: (needsList && list.isPending) || (chequebookId !== '' && cheques.isPending),
  };
}
