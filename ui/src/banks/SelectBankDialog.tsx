import type { Bank } from '@/data';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/kit';
import { BankLogoTile } from '@/marks/BankLogoTile';
import { banksOncePerId } from './bankLists';

export interface SelectBankDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  banks: Bank[];
  onSelectBank: (bank: Bank) => void;
}

/** Every bank, catalog ones too, to file a new template under. */
export function SelectBankDialog({ open, onOpenChange, banks, onSelectBank }: SelectBankDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Select bank</DialogTitle>
          <DialogDescription className="sr-only">The bank the new cheque template belongs to.</DialogDescription>
        </DialogHeader>
        <ul className="grid max-h-[70vh] gap-2 overflow-y-auto pr-1" aria-label="Banks to choose from">
          {banksOncePerId(banks).map((bank) => (
            <li key={bank.id}>
              <button
                type="button"
                onClick={() => {
                  onOpenChange(false);
                  onSelectBank(bank);
                }}
                className="flex w-full items-center gap-3 rounded-2xl border border-border p-2 text-left hover:bg-muted focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:outline-none"
              >
                <BankLogoTile
                  logoUrl={bank.logoUrl}
                  name={bank.name}
                  className="aspect-auto h-12 w-16 shrink-0 rounded-xl border border-border"
                  initialsClassName="text-sm tracking-widest"
                />
                <span className="line-clamp-2 text-sm font-medium">{bank.name}</span>
              </button>
            </li>
          ))}
        </ul>
      </DialogContent>
    </Dialog>
  );
}
