import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { LoaderCircleIcon, SearchIcon } from 'lucide-react';
import { startTransition, useDeferredValue, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { chequeJobQueries, useDeleteChequeJobMutation, type ChequeJob } from '@/data';
import { Button, Input, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/kit';
import { LoadingScreen } from '@/kit/loading-screen';
import { DateRangeFilter } from '@/inputs/DateRangeFilter';
import { ListPager } from '@/inputs/ListPager';
import { SavedJobCard } from './SavedJobCard';
import {
  ALL_BANKS,
  canReset,
  chequeJobPageSizes,
  isFilterActive,
  pageAfterDelete,
  pageWithin,
  savedJobsQuery,
  showingRange,
  startFilters,
  type SavedJobsFilters,
} from '@/inputs/savedJobs';

export const LOAD_JOBS_FAILED = 'Failed to load cheque jobs.';
export const DELETE_JOB_FAILED = 'Failed to delete cheque job.';
const TITLE = 'Saved Cheque Jobs';

/** The saved cheque jobs, page by page as the server filters them. */
export function SavedChequeJobsScreen({ onOpenJob }: { onOpenJob: (job: ChequeJob) => void }) {
  const [searchText, setSearchText] = useState('');
  const [filters, setFilters] = useState<SavedJobsFilters>(startFilters);
  // Typing never waits for the list: the search sent is a deferred copy.
  const sentSearch = useDeferredValue(searchText.trim());
  const { key, request } = savedJobsQuery(filters, sentSearch);
  const query = useQuery({ ...chequeJobQueries.list(key, request), placeholderData: keepPreviousData });
  const answer = query.data;
  const jobs = answer?.jobs ?? [];

  const change = (next: Partial<SavedJobsFilters>) => startTransition(() => setFilters((current) => ({ ...current, ...next })));

  // A page beyond the last one (jobs deleted meanwhile) shows the last one.
  const totalPages = answer?.pagination?.totalPages;
  useEffect(() => {
    if (query.isPlaceholderData) return;
    const within = pageWithin(filters.page, totalPages);
    if (within !== filters.page) change({ page: within });
  }, [filters.page, totalPages, query.isPlaceholderData]);

  const remove = useDeleteChequeJobMutation({
    onError: () => void toast.error(DELETE_JOB_FAILED),
  });
  const deleteJob = async (job: ChequeJob) => {
    try {
      await remove.mutateAsync(String(job.id));
      change({ page: pageAfterDelete(filters.page, jobs.length) });
    } catch {
      // Reported by the toast; the job stays in the list.
    }
  };

  const active = isFilterActive(filters, sentSearch);
  const reset = () => {
    setSearchText('');
    change({ ...startFilters });
  };

  if (!answer && query.isPending) return <LoadingScreen title={TITLE} />;

  const range = answer ? showingRange(filters.page, filters.pageSize, jobs.length, answer.pagination?.total ?? 0) : null;
  const banks = answer?.filters?.options?.banks ?? [];

  return (
    <section data-view="saved-cheque-jobs" className="mx-auto flex w-full max-w-6xl flex-col gap-5 p-6">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold">{TITLE}</h1>
        {answer ? (
          <div className="flex items-center gap-3 text-sm text-muted-foreground">
            {query.isFetching ? <LoaderCircleIcon aria-label="Loading" role="status" className="size-4 animate-spin" /> : null}
            {range ? <span data-testid="saved-jobs-range">{range}</span> : null}
          </div>
        ) : null}
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <div className="relative min-w-64 flex-1">
          <SearchIcon className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            aria-label="Search saved cheque jobs"
            placeholder="Search payee, voucher, customer and bank"
            className="pl-9"
            value={searchText}
            onChange={(event) => {
              setSearchText(event.target.value);
              change({ page: 1 });
            }}
          />
        </div>
        <Select value={filters.bankId} onValueChange={(bankId) => change({ bankId, page: 1 })}>
          <SelectTrigger aria-label="Bank" className="w-48">
            <SelectValue placeholder="All banks" />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value={ALL_BANKS}>All banks</SelectItem>
            {banks.map((bank) => (
              <SelectItem key={bank.id} value={bank.id}>
                {bank.name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <DateRangeFilter
          fromValue={filters.createdFrom}
          toValue={filters.createdTo}
          placeholder="Search by date"
          onChange={({ from, to }) => change({ createdFrom: from, createdTo: to, page: 1 })}
        />
        <Button variant="outline" disabled={!canReset(filters, sentSearch)} onClick={reset}>
          Reset
        </Button>
      </div>

      {query.isError ? (
        <div role="alert" className="rounded-2xl border border-destructive/30 bg-destructive/10 p-4 text-sm text-destructive">
          {query.error.message || LOAD_JOBS_FAILED}
        </div>
      ) : jobs.length === 0 ? (
        <div className="flex flex-col items-center gap-3 rounded-3xl border border-dashed border-border p-10 text-center text-muted-foreground">
          {active ? (
            <>
              <p>No cheque jobs match these filters</p>
              <Button variant="outline" onClick={reset}>
                Clear filters
              </Button>
            </>
          ) : (
            <p>No saved cheque jobs yet</p>
          )}
        </div>
      ) : (
        <>
          <div className="flex flex-col gap-3">
            {jobs.map((job) => (
              <SavedJobCard
                key={String(job.id)}
                job={job}
                onOpen={onOpenJob}
                onDelete={deleteJob}
                anyDeleteRunning={remove.isPending}
                deletingThis={remove.isPending && remove.variables === job.id}
              />
            ))}
          </div>
          <ListPager
            pagination={{
              page: answer?.pagination?.page ?? filters.page,
              totalPages: answer?.pagination?.totalPages ?? 1,
              hasPreviousPage: answer?.pagination?.hasPreviousPage === true,
              hasNextPage: answer?.pagination?.hasNextPage === true,
            }}
            pageSize={filters.pageSize}
            pageSizes={chequeJobPageSizes}
            onPageSize={(pageSize) => change({ pageSize, page: 1 })}
            onStep={(step) => change({ page: filters.page + step })}
          />
        </>
      )}
    </section>
  );
}
