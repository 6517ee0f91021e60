import { PencilIcon, Trash2Icon } from 'lucide-react';
import type { Bank } from '@/data';
import { Button } from '@/kit';
import { BankLogoTile } from '@/marks/BankLogoTile';
import { CountBadge } from './CountBadge';

export interface BankListProps {
  banks: Bank[];
  onSelectBank: (bank: Bank) => void;
  onDeleteBank: (bank: Bank) => void;
  onEditBank: (bank: Bank) => void;
}

export function BankList({ banks, onSelectBank, onDeleteBank, onEditBank }: BankListProps) {
  if (banks.length === 0) {
    return <p className="text-sm text-muted-foreground">No custom banks or templates yet</p>;
  }
  return (
    <ul className="grid grid-cols-2 gap-4 md:grid-cols-5" aria-label="Your banks">
      {banks.map((bank) => {
        const count = bank.customTemplateCount ?? 0;
        return (
          // One id may come once per source.
          <li key={`${String(bank.source)}:${bank.id}`} className="relative">
            <button
              type="button"
              onClick={() => onSelectBank(bank)}
              className="flex w-full flex-col gap-3 rounded-3xl bg-card p-3 text-left shadow-surface-md transition hover:-translate-y-0.5 hover:shadow-surface-xl focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:outline-none"
            >
              <BankLogoTile logoUrl={bank.logoUrl} name={bank.name} />
              <span className="line-clamp-2 text-center text-sm font-medium">{bank.name}</span>
            </button>
            <CountBadge count={count} label={`${count} of your templates`} />
            {bank.isUserBank === true ? (
              // Beside the card's button, not inside it: pressing them does not open the bank.
              <div className="absolute top-2 left-2 flex flex-col gap-1.5">
                <Button
                  variant="outline"
                  size="icon-sm"
                  className="rounded-full bg-white"
                  aria-label={`Edit ${bank.name}`}
                  onClick={() => onEditBank(bank)}
                >
                  <PencilIcon aria-hidden="true" />
                </Button>
                <Button
                  variant="outline"
                  size="icon-sm"
                  className="rounded-full border-destructive/40 bg-white text-destructive hover:bg-destructive/10"
                  aria-label={`Delete ${bank.name}`}
                  onClick={() => onDeleteBank(bank)}
                >
                  <Trash2Icon aria-hidden="true" />
                </Button>
              </div>
            ) : null}
          </li>
        );
      })}
    </ul>
  );
}
