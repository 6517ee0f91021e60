import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { BookIcon, FolderClockIcon, FunnelXIcon, LoaderCircleIcon, ReceiptIcon, SearchIcon, UserIcon } from 'lucide-react';
import { startTransition, useCallback, useDeferredValue, useEffect, useMemo, useState } from 'react';
import { toast } from 'sonner';
import {
  generalChequeQueries,
  payeeQueries,
  useDeleteGeneralChequeMutation,
  useSaveGeneralChequeMutation,
  type ChequeRegisterMode,
  type GeneralCheque,
  type GeneralChequeStatus,
} from '@/data';
import { LoadingScreen } from '@/kit/loading-screen';
import { DateRangeFilter } from '@/inputs/DateRangeFilter';
import { pageAfterDelete, pageWithin, showingRange } from '@/inputs/savedJobs';
import { Button, Input } from '@/kit';
import { chequebookLabel } from './chequebookJoin';
import { ConfirmDialog } from '@/kit/confirm-dialog';
import { ListPager } from '@/inputs/ListPager';
import { RegisterCard } from './RegisterCard';
import { RegisterStatusFilter } from './RegisterStatusFilter';
import {
  ALL_CHEQUEBOOKS,
  ALL_PAYEES,
  FIRST_PAGE_SIZE,
  PAGE_SIZES,
  canReset,
  filtersActive,
  registerRequest,
  startFilters,
  statusChangeRecord,
  type RegisterFilters,
  type RegisterKey,
} from './registerRules';
import { SearchablePicker } from './SearchablePicker';
import { useChequebooks } from './useChequebooks';

export const DELETE_CHEQUE_FAILED = 'Failed to delete cheque.';
export const STATUS_CHANGE_FAILED = 'Failed to update cheque status.';

const TITLES: Record<ChequeRegisterMode, string> = {
  directory: 'Cheques Directory',
  reconciliation: 'Cheques Reconciliation',
};
const LOAD_FAILED: Record<ChequeRegisterMode, string> = {
  directory: 'Failed to load cheques directory.',
  reconciliation: 'Failed to load cheques reconciliation.',
};
const NONE_YET: Record<ChequeRegisterMode, string> = {
  directory: 'No cheques yet',
  reconciliation: 'No cheques to reconcile yet',
};

export interface ChequeRegisterProps {
  mode: ChequeRegisterMode;
  onOpenCheque: (cheque: GeneralCheque) => void;
}

/** The saved general cheques, a page at a time as the server filters them. */
export function ChequeRegister({ mode, onOpenCheque }: ChequeRegisterProps) {
  const [filters, setFilters] = useState<RegisterFilters>(startFilters);
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(FIRST_PAGE_SIZE);
  const [deleting, setDeleting] = useState<GeneralCheque | null>(null);
  const [pendingStatuses, setPendingStatuses] = useState<ReadonlyMap<string, GeneralChequeStatus>>(new Map());

  // Typing never waits for the list: the texts, payee and status reach the query deferred.
  const search = useDeferredValue(filters.search.trim());
  const voucherNo = useDeferredValue(filters.voucherNo.trim());
  const payee = useDeferredValue(filters.payee);
  const status = useDeferredValue(filters.status);
  const key: RegisterKey = {
    page,
    pageSize,
    search,
    payee,
    status,
    voucherNo,
    chequebookId: filters.chequebookId,
    issueDateFrom: filters.issueDateFrom,
    issueDateTo: filters.issueDateTo,
    chequeDateFrom: filters.chequeDateFrom,
    chequeDateTo: filters.chequeDateTo,
  };
  const query = useQuery({ ...generalChequeQueries.register(mode, key, registerRequest(key)), placeholderData: keepPreviousData });
  const answer = query.data;
  const cheques = answer?.cheques ?? [];

  const payees = useQuery(payeeQueries.list());
  const books = useChequebooks();
  const payeeOptions = useMemo(
    () => [{ label: 'All payees', value: ALL_PAYEES }, ...(payees.data ?? []).map((p) => ({ label: p.name, value: p.name }))],
    [payees.data],
  );
  const chequebookOptions = [
    { label: 'All chequebooks', value: ALL_CHEQUEBOOKS },
    ...books.chequebooks
      .filter((joined) => typeof joined.chequebook.id === 'string')
      .map((joined) => ({ label: chequebookLabel(joined), value: joined.chequebook.id as string })),
  ];

  /** A filter changed: it applies from the first page, as a non-urgent update. */
  const filter = (changes: Partial<RegisterFilters>, urgent = false) => {
    if (urgent) setFilters((current) => ({ ...current, ...changes }));
    startTransition(() => {
      if (!urgent) setFilters((current) => ({ ...current, ...changes }));
      setPage(1);
    });
  };
  const reset = () =>
    startTransition(() => {
      setFilters(startFilters);
      setPage(1);
      setPageSize(FIRST_PAGE_SIZE);
    });

  // A page beyond the last one (cheques deleted meanwhile, here or elsewhere) shows the last one.
  const totalPages = answer?.pagination?.totalPages;
  useEffect(() => {
    if (query.isPlaceholderData) return;
    const within = pageWithin(page, totalPages);
    if (within !== page) startTransition(() => setPage(within));
  }, [page, totalPages, query.isPlaceholderData]);

  const remove = useDeleteGeneralChequeMutation({ onError: () => void toast.error(DELETE_CHEQUE_FAILED) });
  const confirmDelete = () => {
    const cheque = deleting;
    setDeleting(null);
    if (!cheque?.id) return;
    const shown = cheques.length;
    remove.mutate(cheque.id, { onSuccess: () => startTransition(() => setPage((current) => pageAfterDelete(current, shown))) });
  };

  const { mutate: sendStatus } = useSaveGeneralChequeMutation();
  const changeStatus = useCallback(
    (cheque: GeneralCheque, next: GeneralChequeStatus) => {
      const id = cheque.id;
      if (!id) return;
      setPendingStatuses((current) => new Map(current).set(id, next));
      sendStatus(statusChangeRecord(cheque, next), {
        onError: () => void toast.error(STATUS_CHANGE_FAILED),
        // The register shows the status as stored again once the lists are read anew.
        onSettled: () =>
          setPendingStatuses((current) => {
            const rest = new Map(current);
            rest.delete(id);
            return rest;
          }),
      });
    },
    [sendStatus],
  );

  const title = TITLES[mode];
  const view = mode === 'directory' ? 'saved-general-cheques' : 'saved-general-cheques-reconciliation';
  if (!answer && query.isPending) {
    return (
      <div data-view={view}>
        <LoadingScreen title={title} />
      </div>
    );
  }

  const active = filtersActive(filters);
  const range = answer ? showingRange(page, pageSize, cheques.length, answer.pagination?.total ?? 0) : null;

  return (
    <section data-view={view} className="mx-auto flex w-full max-w-[72rem] flex-col gap-5 p-6">
      <header className="flex flex-wrap items-center justify-between gap-3 rounded-3xl bg-theme-700 px-6 py-5 text-white">
        <h1 className="flex items-center gap-3 text-2xl font-semibold">
          <FolderClockIcon aria-hidden="true" className="size-7" />
          {title}
        </h1>
        {answer?.pagination ? (
          <div className="flex items-center gap-3 text-sm">
            {query.isFetching ? <LoaderCircleIcon role="status" aria-label="Loading" className="size-4 animate-spin" /> : null}
            {range ? <span data-testid="register-range">{range}</span> : null}
          </div>
        ) : null}
      </header>

      <div className="grid gap-3 lg:grid-cols-[1.2fr_1fr_1fr_1fr]">
        <div className="relative">
          <SearchIcon aria-hidden="true" className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            aria-label="Search cheques"
            placeholder="Search cheque no, payee, bank, memo, doc no, amount or status"
            className="pl-9"
            value={filters.search}
            onChange={(event) => filter({ search: event.target.value }, true)}
          />
        </div>
        <div className="relative">
          <ReceiptIcon aria-hidden="true" className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            aria-label="Voucher number"
            placeholder="Search by voucher number"
            className="pl-9"
            value={filters.voucherNo}
            onChange={(event) => filter({ voucherNo: event.target.value }, true)}
          />
        </div>
        <SearchablePicker
          aria-label="Payee"
          icon={<UserIcon aria-hidden="true" className="size-4 text-muted-foreground" />}
          options={payeeOptions}
          selectedValue={filters.payee}
          onSelect={(value) => filter({ payee: value })}
          placeholder="All payees"
          searchPlaceholder="Search payees..."
          emptyMessage="No saved payees found."
        />
        <SearchablePicker
          aria-label="Chequebook"
          icon={<BookIcon aria-hidden="true" className="size-4 text-muted-foreground" />}
          options={chequebookOptions}
          selectedValue={filters.chequebookId}
          onSelect={(value) => filter({ chequebookId: value })}
          placeholder="All chequebooks"
          searchPlaceholder="Search chequebooks..."
          emptyMessage="No chequebooks found."
        />
      </div>
      <div className="flex flex-wrap items-center gap-3">
        <DateRangeFilter
          fromValue={filters.issueDateFrom}
          toValue={filters.issueDateTo}
          placeholder="Search by issue date"
          onChange={({ from, to }) => filter({ issueDateFrom: from, issueDateTo: to })}
        />
        <DateRangeFilter
          fromValue={filters.chequeDateFrom}
          toValue={filters.chequeDateTo}
          placeholder="Search by cheque date"
          onChange={({ from, to }) => filter({ chequeDateFrom: from, chequeDateTo: to })}
        />
        <RegisterStatusFilter value={filters.status} onChange={(value) => filter({ status: value })} />
        <Button variant="outline" disabled={!canReset(filters, page, pageSize)} onClick={reset}>
          <FunnelXIcon />
          Reset
        </Button>
      </div>

      {query.isError && !query.isPlaceholderData ? (
        <div role="alert" className="rounded-2xl border border-destructive/30 bg-destructive/10 p-4 text-sm text-destructive">
          {query.error.message || LOAD_FAILED[mode]}
        </div>
      ) : cheques.length === 0 ? (
        <div className="flex flex-col items-center gap-3 rounded-3xl border border-dashed border-border p-10 text-center text-muted-foreground">
          {active ? (
            <>
              <p>No cheques match this search</p>
              <Button variant="outline" onClick={reset}>
                Clear search
              </Button>
            </>
          ) : (
            <p>{NONE_YET[mode]}</p>
          )}
        </div>
      ) : (
        <div className="flex flex-col gap-3">
          {cheques.map((cheque) => (
            <RegisterCard
              key={String(cheque.id)}
              cheque={cheque}
              mode={mode}
              onOpen={onOpenCheque}
              onAskDelete={setDeleting}
              anyDeleteRunning={remove.isPending}
              deletingThis={remove.isPending && remove.variables === cheque.id}
              pendingStatus={cheque.id ? pendingStatuses.get(cheque.id) : undefined}
              onChangeStatus={changeStatus}
            />
          ))}
        </div>
      )}
      {answer?.pagination ? (
        <ListPager
          pagination={answer.pagination}
          pageSize={pageSize}
          pageSizes={PAGE_SIZES}
          onPageSize={(size) =>
            startTransition(() => {
              setPageSize(size);
              setPage(1);
            })
          }
          onStep={(step) => startTransition(() => setPage((current) => current + step))}
        />
      ) : null}

      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title="Delete saved cheque?"
        description="This will permanently remove this saved cheque from the directory."
        actionLabel="Delete"
        destructive
        actionDisabled={remove.isPending}
        onConfirm={confirmDelete}
      />
    </section>
  );
}
