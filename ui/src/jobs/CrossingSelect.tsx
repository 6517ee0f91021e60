import { ChevronDownIcon } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { crossingOptions } from '@/engine';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue, cn, selectTriggerClassName } from '@/kit';

export interface CrossingSelectProps {
  value: string;
  onChange: (value: string) => void;
  id?: string;
  hideChevron?: boolean;
  triggerClassName?: string;
  'aria-label'?: string;
}

const OPENING_KEYS = new Set([' ', 'Enter', 'ArrowDown', 'ArrowUp']);

/**
 * The crossing of a cheque. Until it is first used it is drawn as its
 * trigger alone: the select itself costs as much to draw as the rest of a
 * job table's row, and a table draws a row per cheque in view.
 */
export function CrossingSelect({ value, onChange, id, hideChevron = false, triggerClassName, ...rest }: CrossingSelectProps) {
  const [used, setUsed] = useState(false);
  const chevron = hideChevron ? null : <ChevronDownIcon className="size-4 opacity-60" />;

  if (!used) {
    const label = crossingOptions.find((option) => option.value === value)?.label;
    return (
      <button
        type="button"
        id={id}
        role="combobox"
        aria-expanded={false}
        aria-label={rest['aria-label']}
        data-slot="select-trigger"
        data-placeholder={label === undefined ? '' : undefined}
        className={cn(selectTriggerClassName, 'w-full', triggerClassName)}
        onPointerDown={(event) => {
          event.preventDefault();
          setUsed(true);
        }}
        onKeyDown={(event: KeyboardEvent) => {
          if (!OPENING_KEYS.has(event.key)) return;
          event.preventDefault();
          setUsed(true);
        }}
      >
        <span data-slot="select-value" className="truncate">
          {label ?? 'Select crossing'}
        </span>
        {chevron}
      </button>
    );
  }

  return (
    <Select value={value} onValueChange={onChange} defaultOpen>
      <SelectTrigger id={id} hideChevron={hideChevron} className={cn('w-full', triggerClassName)} aria-label={rest['aria-label']} autoFocus>
        <SelectValue placeholder="Select crossing" />
      </SelectTrigger>
      <SelectContent>
        {crossingOptions.map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
