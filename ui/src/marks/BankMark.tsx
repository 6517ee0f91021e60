import type { Bank } from '@/data';
import { bankInitials } from './bankInitials';

/**
 * The bank faintly behind the top of a page: its logo at 14 % opacity in the
 * top right corner, or its initials in very large letters when it has none.
 */
export function BankMark({ bank }: { bank: Pick<Bank, 'name' | 'logoUrl'> }) {
  return (
    <div aria-hidden="true" data-slot="bank-mark" className="no-print pointer-events-none absolute inset-x-0 top-0 h-56 overflow-hidden">
      {bank.logoUrl ? (
        <img src={bank.logoUrl} alt="" className="absolute top-4 right-6 h-40 max-w-[40%] object-contain opacity-[0.14]" />
      ) : (
        <span className="absolute top-0 right-6 text-[10rem] leading-none font-bold tracking-[0.2em] text-theme-700 opacity-[0.14] select-none">
          {bankInitials(bank.name ?? '')}
        </span>
      )}
      <div className="absolute inset-0 bg-gradient-to-b from-transparent to-background" />
    </div>
  );
}
