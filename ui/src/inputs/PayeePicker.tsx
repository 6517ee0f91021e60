import { ChevronDownIcon, PlusIcon } from 'lucide-react';
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { collapseWhitespace, type Payee, type PayeeInput } from '@/data';
import { Button, cn } from '@/kit';
import { AddPayeeDialog } from './AddPayeeDialog';
import { FloatingListPanel } from './FloatingListPanel';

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
  const [triggerWidth, setTriggerWidth] = useState(0);
  // A new dialog for every opening, so its field starts from that opening's name.
  const [dialog, setDialog] = useState<{ key: number; initialName: string } | null>(null);

  const close = useCallback(() => setIsOpen(false), [setIsOpen]);
  useLayoutEffect(() => {
    if (isOpen && triggerRef.current) setTriggerWidth(triggerRef.current.getBoundingClientRect().width);
  }, [isOpen]);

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
      {isOpen ? (
        <FloatingListPanel
          triggerRef={triggerRef}
          width={triggerWidth}
          fallbackHeight={FALLBACK_PANEL_HEIGHT_PX}
          onClose={close}
          slot="payee-picker-panel"
          search={payeeQuery}
          onSearch={setPayeeQuery}
          searchPlaceholder="Search payees..."
          searchLabel="Search payees"
          items={filteredPayees}
          keyOf={(payee) => payee.id}
          labelOf={(payee) => payee.name}
          isSelected={(payee) => payee.id === selectedSavedPayeeId}
          onChoose={(payee) => choose(payee.name)}
          emptyMessage="No saved payees found."
          listLabel="Saved payees"
          footer={
            <Button type="button" variant="ghost" className="justify-start border-t border-border" onClick={addPayee}>
              <PlusIcon />
              Add payee
            </Button>
          }
        />
      ) : null}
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
