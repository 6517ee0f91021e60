// Reads, through the data layer, how many saved cheque jobs and chequebooks
// use the bank or template waiting for delete confirmation; nothing while
// none waits.

import { useQuery } from '@tanstack/react-query';
import { chequebookQueries, chequeJobQueries } from '@/data';
import { chequebooksUsing, usesState, type DeleteUsesState, type UsedRecord } from './deleteUses';

export function useDeleteUses(used: UsedRecord | null): DeleteUsesState {
  const asked = used ?? { bankId: '' };
  const jobs = useQuery({ ...chequeJobQueries.count(asked), enabled: used !== null });
  const chequebooks = useQuery({
    ...chequebookQueries.list(),
    enabled: used !== null,
    select: (answer) => chequebooksUsing(answer.chequebooks, asked),
  });
  return usesState({ count: jobs.data, failed: jobs.isError }, { count: chequebooks.data, failed: chequebooks.isError });
}
