import type { ReactNode } from 'react';
import { cn } from '@/kit';

/** A small card: its label in small capitals above, its value on one line below. */
export function InfoTile({ label, value, className }: { label: string; value: ReactNode; className?: string }) {
  return (
    <div data-slot="info-tile" className={cn('min-w-0 rounded-2xl bg-muted/60 px-3 py-2', className)}>
      <div className="text-[0.7rem] font-medium tracking-wide text-muted-foreground uppercase">{label}</div>
      <div className="truncate text-sm font-medium" title={typeof value === 'string' ? value : undefined}>
        {value}
      </div>
    </div>
  );
}
