import * as CheckboxPrimitive from '@radix-ui/react-checkbox';
import { CheckIcon } from 'lucide-react';
import type { ComponentProps } from 'react';

import { cn } from './merge-class-names';

export function Checkbox({ className, ...props }: ComponentProps<typeof CheckboxPrimitive.Root>) {
  return (
    <CheckboxPrimitive.Root
      data-slot="checkbox"
      className={cn(
        // The ::after box widens the hit area (12 px each side, 8 px above
        // and below) without moving the 16 px box in its row.
        'peer group/checkbox relative flex size-4 shrink-0 items-center justify-center rounded-[5px] border border-transparent bg-input transition-colors outline-none after:absolute after:-inset-x-3 after:-inset-y-2 focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:cursor-not-allowed disabled:opacity-50 aria-invalid:border-destructive aria-invalid:ring-[3px] aria-invalid:ring-destructive/20 data-[state=checked]:border-foreground data-[state=checked]:bg-foreground data-[state=checked]:text-background',
        className,
      )}
      {...props}
    >
      {/* Always rendered and shown by the box's state: the primitive's own
          indicator measures its computed style when it mounts, and a table of
          checkboxes spent most of its first render there. */}
      <span
        data-slot="checkbox-indicator"
        className="hidden place-content-center text-current transition-none group-data-[state=checked]/checkbox:grid group-data-[state=indeterminate]/checkbox:grid [&>svg]:size-3.5"
      >
        <CheckIcon />
      </span>
    </CheckboxPrimitive.Root>
  );
}
