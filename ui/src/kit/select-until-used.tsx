import { ChevronDownIcon } from 'lucide-react';
import { useState, type KeyboardEvent, type ReactNode } from 'react';

import { cn } from './merge-class-names';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue, selectTriggerClassName } from './select';

export interface SelectUntilUsedOption {
  value: string;
  label: string;
  /** What the item and the trigger show; the label by default. */
  content?: ReactNode;
}

export interface SelectUntilUsedProps {
  value: string;
  options: readonly SelectUntilUsedOption[];
  onValueChange: (value: string) => void;
  placeholder: string;
  id?: string;
  className?: string;
  hideChevron?: boolean;
  disabled?: boolean;
  'aria-label'?: string;
}

const OPENING_KEYS = new Set([' ', 'Enter', 'ArrowDown', 'ArrowUp']);

/**
 * A select drawn as its trigger alone until it is first pressed or opened
 * from the keyboard, when it becomes the select, open. A select and its
 * items cost as much to draw as the rest of a table row or register card,
 * and a list draws one per row.
 */
export function SelectUntilUsed(props: SelectUntilUsedProps) {
  const { value, options, onValueChange, placeholder, id, className, hideChevron = false, disabled = false } = props;
  const [used, setUsed] = useState(false);

  if (!used) {
    const chosen = options.find((option) => option.value === value);
    return (
      <button
        type="button"
        id={id}
        role="combobox"
        aria-expanded={false}
        aria-label={props['aria-label']}
        disabled={disabled}
        data-slot="select-trigger"
        data-placeholder={chosen === undefined ? '' : undefined}
        className={cn(selectTriggerClassName, className)}
        onPointerDown={(event) => {
          if (event.button !== 0) return;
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
          {chosen ? (chosen.content ?? chosen.label) : placeholder}
        </span>
        {hideChevron ? null : <ChevronDownIcon className="size-4 opacity-60" />}
      </button>
    );
  }

  return (
    <Select value={value} onValueChange={onValueChange} disabled={disabled} defaultOpen>
      <SelectTrigger id={id} hideChevron={hideChevron} className={className} aria-label={props['aria-label']} autoFocus>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {options.map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.content ?? option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
