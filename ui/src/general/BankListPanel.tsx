import { CheckIcon, SearchIcon } from 'lucide-react';
import { useCallback, useRef, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import type { Bank } from '@/data';
import { BankLogoTile } from '@/banks';
import { Input, cn } from '@/kit';
import { useFloatingPanel } from '@/jobs/useFloatingPanel';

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

/** The editor's floating bank list, laid over the page beside its button. */
export function BankListPanel({ buttonRef, buttonWidth, banks, chosenId, search, onSearch, onChoose, onClose }: BankListPanelProps) {
  const panelRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => onClose(), [onClose]);
  const placement = useFloatingPanel({
    open: true,
    triggerRef: buttonRef,
    panelRef,
    align: 'start',
    fallbackHeight: FALLBACK_PANEL_HEIGHT_PX,
    width: buttonWidth,
    onOutsidePress: close,
  });
  const shown = searchBanks(banks, search);
  return createPortal(
    <div
      ref={panelRef}
      data-slot="bank-list-panel"
      className="fixed z-[80] flex flex-col gap-2 rounded-2xl border border-border bg-popover p-2 text-sm text-popover-foreground shadow-md"
      style={{ top: placement?.top ?? 0, left: placement?.left ?? 0, width: buttonWidth || undefined, visibility: placement ? 'visible' : 'hidden' }}
    >
      <div className="relative">
        <SearchIcon aria-hidden="true" className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground" />
        <Input autoFocus aria-label="Search banks" placeholder="Search banks..." value={search} onChange={(event) => onSearch(event.target.value)} className="h-8 pl-8" />
      </div>
      <div role="listbox" aria-label="Banks" className="max-h-[20rem] overflow-y-auto">
        {shown.length === 0 ? (
          <p className="px-2 py-3 text-muted-foreground">No banks found.</p>
        ) : (
          shown.map((bank) => (
            <button
              key={bank.id}
              type="button"
              role="option"
              aria-selected={bank.id === chosenId}
              className="flex w-full items-center gap-3 rounded-lg px-2 py-1.5 text-left hover:bg-muted"
              onClick={() => onChoose(bank)}
            >
              <BankLogoTile name={bank.name} logoUrl={bank.logoUrl} className="h-8 w-10 shrink-0 rounded-lg border" initialsClassName="text-xs tracking-normal" />
              <span className="min-w-0 flex-1 truncate">{bank.name}</span>
              {(bank.templateCount ?? 0) > 0 ? (
                <span className="rounded-full bg-theme-100 px-2 py-0.5 text-xs font-semibold text-theme-700">{bank.templateCount}</span>
              ) : null}
              <CheckIcon aria-hidden="true" className={cn('size-4 shrink-0', bank.id === chosenId ? 'visible' : 'invisible')} />
            </button>
          ))
        )}
      </div>
    </div>,
    document.body,
  );
}
