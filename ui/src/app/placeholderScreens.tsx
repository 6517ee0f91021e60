// Stand-ins for the screens that later work brings, each accepting the
// properties the root hands it, so the view table is complete today and a
// real screen replaces its stand-in by import alone.

import { type ReactNode } from 'react';
import {
  type AccountRecord,
  type Chequebook,
  type GeneralCheque,
  type Payee,
  type PayeeInput,
} from '@/data';


function Placeholder({ view, title, children }: { view: string; title: string; children?: ReactNode }) {
  return (
    <section data-view={view} className="mx-auto flex w-full max-w-5xl flex-col gap-4 p-6">
      <h1 className="text-2xl font-semibold">{title}</h1>
      <p className="text-sm text-muted-foreground">This screen is not part of this build yet.</p>
      {children}
    </section>
  );
}

export function ChequebooksScreen(_: { onOpenChequebook: (chequebook: Chequebook) => void }) {
  return <Placeholder view="your-chequebooks" title="Print Cheques" />;
}

export interface GeneralChequeEntryProps {
  chequebook: Chequebook;
  registration: AccountRecord;
  payees: Payee[];
  initialCheque: GeneralCheque | null;
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  onBack: () => void;
}

export function GeneralChequeEntry(_: GeneralChequeEntryProps) {
  return <Placeholder view="general-cheque-entry" title="General cheque" />;
}
