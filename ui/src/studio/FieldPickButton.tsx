// A field's name in an editor's side panel, as the button that picks its box
// on the stage: the way to take a box that lies wholly under another.

import type { ReactNode } from 'react';
import { cn } from '@/kit';

export interface FieldPickButtonProps {
  selected: boolean;
  /** No box to pick: the field is hidden. */
  disabled: boolean;
  describedBy?: string;
  onPick: () => void;
  children: ReactNode;
}

export function FieldPickButton({ selected, disabled, describedBy, onPick, children }: FieldPickButtonProps) {
  return (
    <button
      type="button"
      className={cn(
        '-mx-1.5 rounded-md px-1.5 py-0.5 text-left text-sm font-medium disabled:cursor-default disabled:opacity-60',
        selected ? 'bg-primary text-primary-foreground' : 'enabled:hover:bg-muted',
      )}
      aria-pressed={selected}
      aria-describedby={describedBy}
      disabled={disabled}
      onClick={onPick}
    >
      {children}
    </button>
  );
}
