import { CheckIcon, ChevronDownIcon, PlusIcon } from 'lucide-react';
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { collapseWhitespace, type Payee, type PayeeInput } from '@/data';
import { Button, Input, cn } from '@/kit';
import { AddPayeeDialog } from './AddPayeeDialog';
import { useFloatingPanel } from './useFloatingPanel';

/** Before the panel has been measured. */
const FALLBACK_PANEL_HEIGHT_PX = 320;

export interface PayeePickerProps {
  /** The trigger's element id; every picker on a screen needs its own. */
  triggerId: string;
  payees: readonly Pick<Payee, 'id' | 'name'>[];
  filteredPayees: readonly Pick<Payee, 'id' | 'name'>[];
  normalizedPayee: string;
  selectedSavedPayeeId: string;
  isOpen: boolean;
  setIsOpen: (open: boolean) => void;
  payeeQuery: string;
  setPayeeQuery: (query: string) => void;
  setPayee: (name: string) => void;
  onSelectPayee?: (name: string) => void;
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  hideChevron?: boolean;
  triggerClassName?: string;
  'aria-label'?: string;
}

/** A floating, searchable list of the saved payees; its owner keeps the payee, the query and the open flag. */
export function PayeePicker(props: PayeePickerProps) {
  const { triggerId, payees, filteredPayees, normalizedPayee, selectedSavedPayeeId, isOpen, setIsOpen, payeeQuery } = props;
  const { setPayeeQuery, setPayee, onSelectPayee, onSavePayee, hideChevron = false, triggerClassName } = props;
  const triggerRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const [triggerWidth, setTriggerWidth] = useState(0);
  // A new dialog for every opening, so its field starts from that opening's name.
  const [dialog, setDialog] = useState<{ key: number; initialName: string } | null>(null);

  const close = useCallback(() => setIsOpen(false), [setIsOpen]);
  useLayoutEffect(() => {
    if (isOpen && triggerRef.current) setTriggerWidth(triggerRef.current.getBoundingClientRect().width);
  }, [isOpen]);
  const placement = useFloatingPanel({
    open: isOpen,
    triggerRef,
    panelRef,
    align: 'start',
    fallbackHeight: FALLBACK_PANEL_HEIGHT_PX,
    width: triggerWidth,
    onOutsidePress: close,
  });

  const choose = (name: string) => {
    onSelectPayee?.(name);
    setPayee(name);
    setPayeeQuery('');
    setIsOpen(false);
  };

  const addPayee = () => {
    const fromQuery = collapseWhitespace(payeeQuery);
    const initialName = fromQuery !== '' ? fromQuery : collapseWhitespace(normalizedPayee);
    setPayeeQuery('');
    setIsOpen(false);
    setDialog((previous) => ({ key: (previous?.key ?? 0) + 1, initialName }));
  };

  return (
    <>
      <Button
        ref={triggerRef}
        id={triggerId}
        type="button"
        variant="outline"
        role="combobox"
        aria-expanded={isOpen}
        aria-label={props['aria-label']}
        className={cn('w-full justify-between font-normal', triggerClassName)}
        onClick={() => setIsOpen(!isOpen)}
      >
        <span className={cn('truncate', normalizedPayee === '' && 'text-muted-foreground')}>
          {normalizedPayee === '' ? 'Select payee' : normalizedPayee}
        </span>
        {hideChevron ? null : <ChevronDownIcon className="opacity-60" />}
      </Button>
      {isOpen && typeof document !== 'undefined'
        ? createPortal(
            <div
              ref={panelRef}
              data-slot="payee-picker-panel"
              className="fixed z-[80] flex flex-col gap-1 rounded-2xl border border-border bg-popover p-2 text-sm text-popover-foreground shadow-md"
              style={{
                top: placement?.top ?? 0,
                left: placement?.left ?? 0,
                width: triggerWidth || undefined,
                visibility: placement ? 'visible' : 'hidden',
              }}
            >
              <Input
                autoFocus
                placeholder="Search payees..."
                aria-label="Search payees"
                value={payeeQuery}
                onChange={(event) => setPayeeQuery(event.target.value)}
                className="h-8"
              />
              <div role="listbox" aria-label="Saved payees" className="max-h-[18rem] overflow-y-auto">
                {filteredPayees.length === 0 ? (
                  <p className="px-2 py-3 text-muted-foreground">No saved payees found.</p>
                ) : (
                  filteredPayees.map((payee) => (
                    <button
                      key={payee.id}
                      type="button"
                      role="option"
                      aria-selected={payee.id === selectedSavedPayeeId}
                      className="flex w-full items-center justify-between gap-2 rounded-lg px-2 py-1.5 text-left hover:bg-muted"
                      onClick={() => choose(payee.name)}
                    >
                      <span className="truncate">{payee.name}</span>
                      <CheckIcon className={cn('size-4 shrink-0', payee.id === selectedSavedPayeeId ? 'visible' : 'invisible')} />
                    </button>
                  ))
                )}
              </div>
              <Button type="button" variant="ghost" className="justify-start border-t border-border" onClick={addPayee}>
                <PlusIcon />
                Add payee
              </Button>
            </div>,
            document.body,
          )
        : null}
      {dialog ? (
        <AddPayeeDialog
          key={dialog.key}
          open
          onOpenChange={(open) => !open && setDialog(null)}
          payees={payees}
          initialName={dialog.initialName}
          onSavePayee={onSavePayee}
          onPayeeCreated={(name) => {
            onSelectPayee?.(name);
            setPayee(name);
            setPayeeQuery('');
          }}
        />
      ) : null}
    </>
  );
}
