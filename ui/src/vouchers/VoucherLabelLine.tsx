import { cn } from '@/kit';

export interface VoucherLabelLineProps {
  label: string;
  value: string;
  className?: string;
}

/** A label, then its value filling the rest of the line above a rule. */
export function VoucherLabelLine({ label, value, className }: VoucherLabelLineProps) {
  return (
    <div data-slot="voucher-label-line" className={cn('flex items-end gap-3 text-[0.95rem] leading-snug', className)}>
      <span className="shrink-0 font-medium">{label}</span>
      <span data-slot="voucher-label-value" className="min-w-0 flex-1 border-b border-zinc-500 pb-0.5 font-medium break-words">
        {value}
      </span>
    </div>
  );
}
