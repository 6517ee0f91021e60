import type { RefObject } from 'react';
import type { Bank } from '@/data';
import { BankLogoTile } from '@/marks/BankLogoTile';
import { FloatingListPanel } from '@/inputs/FloatingListPanel';

/** Before the panel has been measured. */
const FALLBACK_PANEL_HEIGHT_PX = 360;

export interface BankListPanelProps {
  buttonRef: RefObject<HTMLElement | null>;
  buttonWidth: number;
  banks: readonly Bank[];
  chosenId: string | null;
  search: string;
  onSearch: (text: string) => void;
  onChoose: (bank: Bank) => void;
  onClose: () => void;
}

/** The banks whose lower-cased name holds the trimmed, lower-cased search; all of them for a blank one. */
export function searchBanks(banks: readonly Bank[], search: string): readonly Bank[] {
  const needle = search.trim().toLowerCase();
  return needle === '' ? banks : banks.filter((bank) => bank.name.toLowerCase().includes(needle));
}

/** The chequebook editor's floating bank list, laid over the page beside its button. */
export function BankListPanel({ buttonRef, buttonWidth, banks, chosenId, search, onSearch, onChoose, onClose }: BankListPanelProps) {
  return (
    <FloatingListPanel
      triggerRef={buttonRef}
      width={buttonWidth}
      fallbackHeight={FALLBACK_PANEL_HEIGHT_PX}
      onClose={onClose}
      slot="bank-list-panel"
      search={search}
      onSearch={onSearch}
      searchPlaceholder="Search banks..."
      searchIcon
      items={searchBanks(banks, search)}
      keyOf={(bank) => bank.id}
      labelOf={(bank) => bank.name}
      isSelected={(bank) => bank.id === chosenId}
      onChoose={onChoose}
      renderItem={(bank) => (
        <span className="flex min-w-0 flex-1 items-center gap-3">
          <BankLogoTile name={bank.name} logoUrl={bank.logoUrl} className="h-8 w-10 shrink-0 rounded-lg border" initialsClassName="text-xs tracking-normal" />
          <span className="min-w-0 flex-1 truncate">{bank.name}</span>
          {(bank.templateCount ?? 0) > 0 ? (
            <span className="rounded-full bg-theme-100 px-2 py-0.5 text-xs font-semibold text-theme-700">{bank.templateCount}</span>
          ) : null}
        </span>
      )}
      emptyMessage="No banks found."
      listLabel="Banks"
      listHeightClassName="max-h-[20rem]"
    />
  );
}
