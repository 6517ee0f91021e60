import { ChevronsUpDownIcon } from 'lucide-react';
import { useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { Button, cn } from '@/kit';
import { FloatingListPanel } from '@/inputs/FloatingListPanel';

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

  const selected = options.find((option) => option.value === selectedValue);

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
      {open ? (
        <FloatingListPanel
          triggerRef={triggerRef}
          width={triggerWidth}
          fallbackHeight={FALLBACK_PANEL_HEIGHT_PX}
          onClose={close}
          slot="searchable-picker-panel"
          search={search}
          onSearch={setSearch}
          searchPlaceholder={searchPlaceholder}
          items={filterOptions(options, search)}
          keyOf={(option) => option.value}
          labelOf={(option) => option.label}
          isSelected={(option) => option.value === selectedValue}
          onChoose={(option) => {
            onSelect(option.value);
            close();
          }}
          emptyMessage={emptyMessage}
        />
      ) : null}
    </>
  );
}
