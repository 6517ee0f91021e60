import { ChevronDownIcon, LoaderCircleIcon } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import type { GeneralChequeStatus } from '@/data';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue, cn, selectTriggerClassName } from '@/kit';
import { ChequeStatusIcon } from './ChequeStatusIcon';
import { chequeStatuses } from './chequeStatus';

export interface RowStatusSelectProps {
  status: GeneralChequeStatus;
  label: string;
  /** A change of this row is on its way. */
  pending: boolean;
  onChange: (status: GeneralChequeStatus) => void;
}

const TRIGGER = 'w-full lg:w-[190px]';
const OPENING_KEYS = new Set(['Enter', ' ', 'ArrowDown', 'ArrowUp']);

/**
 * A reconciliation row's status select. A select and its six entries cost
 * more to draw than the rest of the row (the reconciliation's first page took
 * twice the directory's), so a row shows a button that looks the same and
 * becomes the select when it is first pressed or opened from the keyboard.
 */
export function RowStatusSelect({ status, label, pending, onChange }: RowStatusSelectProps) {
  const [armed, setArmed] = useState(false);
  const [open, setOpen] = useState(false);
  const arm = () => {
    setArmed(true);
    setOpen(true);
  };
  const spinner = pending ? <LoaderCircleIcon role="status" aria-label="Saving status" className="size-4 animate-spin" /> : null;

  if (!armed) {
    return (
      <div className="flex items-center gap-2">
        {spinner}
        <button
          type="button"
          role="combobox"
          aria-expanded={false}
          aria-label={label}
          disabled={pending}
          data-slot="select-trigger"
          className={cn(selectTriggerClassName, TRIGGER)}
          onPointerDown={(event) => {
            if (event.button === 0) {
              event.preventDefault();
              arm();
            }
          }}
          onKeyDown={(event: KeyboardEvent) => {
            if (OPENING_KEYS.has(event.key)) {
              event.preventDefault();
              arm();
            }
          }}
        >
          <span data-slot="select-value" className="flex items-center gap-2">
            <ChequeStatusIcon status={status} />
            {status}
          </span>
          <ChevronDownIcon className="size-4 opacity-60" />
        </button>
      </div>
    );
  }

  return (
    <div className="flex items-center gap-2">
      {spinner}
      <Select
        value={status}
        open={open}
        onOpenChange={setOpen}
        disabled={pending}
        onValueChange={(next) => {
          if (next !== status) onChange(next as GeneralChequeStatus);
        }}
      >
        <SelectTrigger aria-label={label} className={TRIGGER}>
          <SelectValue placeholder="Select status" />
        </SelectTrigger>
        <SelectContent>
          {chequeStatuses.map((entry) => (
            <SelectItem key={entry} value={entry}>
              <span className="flex items-center gap-2">
                <ChequeStatusIcon status={entry} />
                {entry}
              </span>
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </div>
  );
}
