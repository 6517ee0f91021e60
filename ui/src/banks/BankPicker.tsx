import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { LoadingScreen } from '@/kit/loading-screen';
import { bankQueries, mutationErrorMessage, type Bank } from '@/data';
import { BankCardStar } from './BankCardStar';
import { BankEditorDialog } from './BankEditorDialog';
import { BankLogoTile } from '@/marks/BankLogoTile';
import { CountBadge } from './CountBadge';
import { NoBanksState } from './NoBanksState';
import { ErrorPanel } from './ErrorPanel';

export interface BankPickerProps {
  onSelectBank: (bank: Bank) => void;
}

/** The first step of printing: every bank of the account, catalog and own alike. */
export function BankPicker({ onSelectBank }: BankPickerProps) {
  const banks = useQuery(bankQueries.list());
  const [adding, setAdding] = useState(false);
  const list = banks.data?.banks ?? [];

  if (banks.isPending) return <LoadingScreen title="Banks" />;

  return (
    <section data-view="create-cheque-job" className="mx-auto flex w-full max-w-7xl flex-col gap-6 p-6">
      {banks.isError ? <ErrorPanel message={mutationErrorMessage(banks.error, 'Failed to load banks.')} /> : null}
      <ul className="grid grid-cols-2 gap-4 lg:grid-cols-6" aria-label="Banks">
        {list.map((bank) => (
          <li key={`${String(bank.source)}:${bank.id}`}>
            <button
              type="button"
              onClick={() => onSelectBank(bank)}
              className="group relative flex w-full flex-col gap-3 rounded-3xl bg-card p-3 text-left shadow-surface-md transition hover:-translate-y-0.5 hover:shadow-surface-xl focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:outline-none"
            >
              <BankLogoTile logoUrl={bank.logoUrl} name={bank.name} />
              {bank.source === 'user' ? <BankCardStar label="Your bank" /> : null}
              {(bank.templateCount ?? 0) > 0 ? (
                <CountBadge count={bank.templateCount!} label={`${bank.templateCount} templates`} />
              ) : null}
              <span className="line-clamp-2 text-center text-sm font-medium">{bank.name}</span>
            </button>
          </li>
        ))}
      </ul>
      {banks.isSuccess && list.length === 0 ? (
        <NoBanksState onAddBank={() => setAdding(true)} />
      ) : null}
      <BankEditorDialog open={adding} onOpenChange={setAdding} bank={null} onSaved={onSelectBank} />
    </section>
  );
}
