import type { Bank } from '@/data';

/** The first letters of the first two words, upper-cased: "  harbour   trust bank " gives "HT". */
export function bankInitials(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .filter((word) => word !== '')
    .slice(0, 2)
    .map((word) => word.charAt(0).toUpperCase())
    .join('');
}

/** The bank's logo faintly behind the top of the page, or its initials when it has none. */
export function BankWatermark({ bank }: { bank: Pick<Bank, 'name' | 'logoUrl'> }) {
  return (
    <div aria-hidden="true" className="no-print pointer-events-none absolute top-0 right-0 select-none" style={{ opacity: 0.14 }}>
      {bank.logoUrl ? (
        <img src={bank.logoUrl} alt="" className="max-h-40 max-w-72 object-contain" />
      ) : (
        <span className="text-[9rem] leading-none font-bold text-theme-700">{bankInitials(bank.name ?? '')}</span>
      )}
    </div>
  );
}
