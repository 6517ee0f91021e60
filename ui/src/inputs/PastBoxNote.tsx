import { PAST_BOX_NOTE } from '@/engine';
import { cn } from '@/kit';

/** Under a field whose text would print past its box: says so, and changes nothing typed. */
export function PastBoxNote({ id, className }: { id?: string; className?: string }) {
  return (
    <p id={id} data-slot="past-box-note" className={cn('text-xs leading-snug text-destructive', className)}>
      {PAST_BOX_NOTE}
    </p>
  );
}
