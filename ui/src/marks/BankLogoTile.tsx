import { cn } from '@/kit';
import { bankInitials } from './bankInitials';

export interface BankLogoTileProps {
  logoUrl?: string | null;
  name: string;
  /** Size and shape where the tile is shown; by default a full-width 16:9 tile. */
  className?: string;
  /** The initials' size, which follows the tile's. */
  initialsClassName?: string;
}

/** A bank's logo, whole and with a margin, or its initials when it has none. */
export function BankLogoTile({ logoUrl, name, className, initialsClassName }: BankLogoTileProps) {
  return (
    <div
      data-slot="bank-logo-tile"
      className={cn('flex aspect-video w-full items-center justify-center overflow-hidden rounded-2xl bg-white', className)}
    >
      {logoUrl ? (
        <img src={logoUrl} alt={name} className="h-[78%] w-[82%] object-contain" />
      ) : (
        <span
          aria-hidden="true"
          className={cn('text-3xl font-bold tracking-[0.2em] text-theme-700 select-none', initialsClassName)}
        >
          {bankInitials(name)}
        </span>
      )}
    </div>
  );
}
