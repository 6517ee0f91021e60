import { cn } from '@/kit';

/** The round template count at a card's top right. */
export function CountBadge({ count, label, className }: { count: number; label: string; className?: string }) {
  return (
    <span
      data-slot="count-badge"
      aria-label={label}
      className={cn(
        'absolute top-2 right-2 flex size-7 items-center justify-center rounded-full bg-theme-700 text-xs font-semibold text-white shadow-sm',
        className,
      )}
    >
      {count}
    </span>
  );
}
