import { CheckIcon, ChevronsUpDownIcon } from 'lucide-react';
import { useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { Button, Input, cn } from '@/kit';
import { useFloatingPanel } from '@/jobs/useFloatingPanel';

/** Before the panel has been measured. */
const FALLBACK_PANEL_HEIGHT_PX = 320;

export interface PickerOption {
  label: string;
  value: string;
}

export interface SearchablePickerProps {
  options: readonly PickerOption[];
  selectedValue: string;
  onSelect: (value: string) => void;
  placeholder: string;
  searchPlaceholder: string;
  emptyMessage: string;
  icon?: ReactNode;
  triggerClassName?: string;
  'aria-label'?: string;
}

/** The options whose label holds the trimmed search text, letter case aside; all of them for a blank one. */
export function filterOptions(options: readonly PickerOption[], search: string): readonly PickerOption[] {
  const needle = search.trim().toLowerCase();
  return needle === '' ? options : options.filter((option) => option.label.toLowerCase().includes(needle));
}

/** A button that opens a floating, searchable list of options over the page. */
export function SearchablePicker(props: SearchablePickerProps) {
  const { options, selectedValue, onSelect, placeholder, searchPlaceholder, emptyMessage, icon, triggerClassName } = props;
  const triggerRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [triggerWidth, setTriggerWidth] = useState(0);

  const close = useCallback(() => {
    setOpen(false);
    setSearch('');
  }, []);
  useLayoutEffect(() => {
    if (open && triggerRef.current) setTriggerWidth(triggerRef.current.getBoundingClientRect().width);
  }, [open]);
  const placement = useFloatingPanel({
    open,
    triggerRef,
    panelRef,
    align: 'start',
    fallbackHeight: FALLBACK_PANEL_HEIGHT_PX,
    width: triggerWidth,
    onOutsidePress: close,
  });

  const selected = options.find((option) => option.value === selectedValue);
  const shown = filterOptions(options, search);

  return (
    <>
      <Button
        ref={triggerRef}
        type="button"
        variant="outline"
        role="combobox"
        aria-expanded={open}
        aria-label={props['aria-label']}
        className={cn('w-full justify-between font-normal', triggerClassName)}
        onClick={() => (open ? close() : setOpen(true))}
      >
        <span className="flex min-w-0 items-center gap-2">
          {icon}
          <span className={cn('truncate', !selected && 'text-muted-foreground')}>{selected?.label ?? placeholder}</span>
        </span>
        <ChevronsUpDownIcon className="opacity-60" />
      </Button>
      {open && typeof document !== 'undefined'
        ? createPortal(
            <div
              ref={panelRef}
              data-slot="searchable-picker-panel"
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
                placeholder={searchPlaceholder}
                aria-label={searchPlaceholder}
                value={search}
                onChange={(event) => setSearch(event.target.value)}
                className="h-8"
              />
              <div role="listbox" className="max-h-[18rem] overflow-y-auto">
                {shown.length === 0 ? (
                  <p className="px-2 py-3 text-muted-foreground">{emptyMessage}</p>
                ) : (
                  shown.map((option) => (
                    <button
                      key={option.value}
                      type="button"
                      role="option"
                      aria-selected={option.value === selectedValue}
                      className="flex w-full items-center justify-between gap-2 rounded-lg px-2 py-1.5 text-left hover:bg-muted"
                      onClick={() => {
                        onSelect(option.value);
                        close();
                      }}
                    >
                      <span className="truncate">{option.label}</span>
                      <CheckIcon className={cn('size-4 shrink-0', option.value === selectedValue ? 'visible' : 'invisible')} />
                    </button>
                  ))
                )}
              </div>
            </div>,
            document.body,
          )
        : null}
    </>
  );
}
