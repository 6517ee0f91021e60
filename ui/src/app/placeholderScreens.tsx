// Stand-ins for the screens that later work brings, each accepting the
// properties the root hands it, so the view table is complete today and a
// real screen replaces its stand-in by import alone.

import { useState, type FormEvent, type ReactNode } from 'react';
import {
  failureText,
  type AccountRecord,
  type Chequebook,
  type GeneralCheque,
  type Payee,
  type PayeeInput,
} from '@/data';
import { Button, Input } from '@/kit';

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

export function ChequeRegister({ mode }: { mode: 'directory' | 'reconciliation'; onOpenCheque: (cheque: GeneralCheque) => void }) {
  return mode === 'directory' ? (
    <Placeholder view="saved-general-cheques" title="Cheques Directory" />
  ) : (
    <Placeholder view="saved-general-cheques-reconciliation" title="Cheques Reconciliation" />
  );
}

export interface PayeesDirectoryProps {
  payees: Payee[];
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  onEditPayee: (payeeId: string, input: PayeeInput) => Promise<boolean>;
  onDeletePayee: (payeeId: string) => Promise<void>;
}

/** Lists the root's payees and adds one, so the shared list can be seen working. */
export function PayeesDirectory({ payees, onSavePayee }: PayeesDirectoryProps) {
  const [name, setName] = useState('');
  const [error, setError] = useState<string | null>(null);
  const add = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    try {
      if (await onSavePayee({ name })) setName('');
      else setError('The payee was not saved.');
    } catch (failure) {
      setError(failureText(failure, 'Failed to save payee.'));
    }
  };
  return (
    <Placeholder view="payees" title="Payees Directory">
      <form className="flex max-w-md gap-2" onSubmit={add}>
        <Input aria-label="Payee name" value={name} onChange={(event) => setName(event.target.value)} />
        <Button type="submit">Add payee</Button>
      </form>
      {error && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <ul aria-label="Payees" className="flex flex-col gap-1">
        {payees.map((payee) => (
          <li key={payee.id} className="text-sm">
            {payee.name}
          </li>
        ))}
      </ul>
    </Placeholder>
  );
}
