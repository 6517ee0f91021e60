import { StarIcon } from 'lucide-react';

/** Marks the account's own records among the catalog's. */
export function BankCardStar({ label }: { label: string }) {
  return (
    <span className="absolute top-2 left-2 flex size-7 items-center justify-center rounded-full bg-white/90 shadow-sm" title={label}>
      <StarIcon aria-label={label} className="size-4 fill-amber-400 text-amber-400" />
    </span>
  );
}
