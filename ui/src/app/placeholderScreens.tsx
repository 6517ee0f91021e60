// Stand-ins for the screens that later work brings, each accepting the
// properties the root hands it, so the view table is complete today and a
// real screen replaces its stand-in by import alone.

import { useQuery } from '@tanstack/react-query';
import { useState, type FormEvent, type ReactNode } from 'react';
import {
  bankQueries,
  chequeTemplateQueries,
  type AccountRecord,
  type Bank,
  type Chequebook,
  type ChequeTemplate,
  type GeneralCheque,
  type Payee,
  type PayeeInput,
} from '@/data';
import { Button, Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle, Input } from '@/kit';
import { TemplateEditorPage } from '@/studio/TemplateEditorPage';

function Placeholder({ view, title, children }: { view: string; title: string; children?: ReactNode }) {
  return (
    <section data-view={view} className="mx-auto flex w-full max-w-5xl flex-col gap-4 p-6">
      <h1 className="text-2xl font-semibold">{title}</h1>
      <p className="text-sm text-muted-foreground">This screen is not part of this build yet.</p>
      {children}
    </section>
  );
}

export function BankPicker(_: { onSelectBank: (bank: Bank) => void }) {
  return <Placeholder view="create-cheque-job" title="Print Cheques" />;
}

export function TemplatePicker(_: { bank: Bank; onSelectTemplate: (template: ChequeTemplate) => void; onBack: () => void }) {
  return <Placeholder view="create-cheque-job" title="Choose a template" />;
}

/** A dialog of later work, so the screens that open it are whole today. */
function PlaceholderDialog({ open, onOpenChange, title }: { open: boolean; onOpenChange: (open: boolean) => void; title: string }) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>This screen is not part of this build yet.</DialogDescription>
        </DialogHeader>
      </DialogContent>
    </Dialog>
  );
}

export interface TemplateOverrideEditorProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  template: ChequeTemplate;
  onApply: (template: ChequeTemplate) => void;
  onReset: () => void;
}

export function TemplateOverrideEditor({ open, onOpenChange }: TemplateOverrideEditorProps) {
  return <PlaceholderDialog open={open} onOpenChange={onOpenChange} title="Edit Template" />;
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

/**
 * Until the administration screen comes, the way into the template editor:
 * "Add cheque template" picks a bank, and a bank's own templates open for
 * editing.
 */
export function TemplatesAndBanksScreen() {
  const [target, setTarget] = useState<{ bank: Bank; template?: ChequeTemplate } | null>(null);
  const [choosing, setChoosing] = useState(false);
  const [bank, setBank] = useState<Bank | null>(null);
  const banks = useQuery(bankQueries.list());
  const templates = useQuery(chequeTemplateQueries.list(bank?.id ?? ''));
  if (target) return <TemplateEditorPage bank={target.bank} template={target.template} onBack={() => setTarget(null)} />;
  const own = (templates.data?.templates ?? []).filter((template) => template.source === 'user');
  return (
    <Placeholder view="cheque-templates-banks" title="Templates & Banks">
      <div className="flex gap-2">
        <Button onClick={() => setChoosing(true)}>Add cheque template</Button>
      </div>
      {choosing && (
        <ul aria-label="Select bank" className="flex flex-wrap gap-2">
          {(banks.data?.banks ?? []).map((choice) => (
            <li key={`${String(choice.source)}:${choice.id}`}>
              <Button
                variant="outline"
                onClick={() => {
                  setChoosing(false);
                  setBank(choice);
                  setTarget({ bank: choice });
                }}
              >
                {choice.name}
              </Button>
            </li>
          ))}
        </ul>
      )}
      <ul aria-label="Banks" className="flex flex-wrap gap-2">
        {(banks.data?.banks ?? []).map((listed) => (
          <li key={`${String(listed.source)}:${listed.id}`}>
            <Button variant={bank?.id === listed.id ? 'default' : 'ghost'} onClick={() => setBank(listed)}>
              {listed.name}
            </Button>
          </li>
        ))}
      </ul>
      {bank && (
        <ul aria-label={`${bank.name} templates`} className="flex flex-col gap-2">
          {own.map((template) => (
            <li key={template.id} className="flex items-center gap-3 text-sm">
              <span>{template.name}</span>
              <Button size="sm" variant="outline" onClick={() => setTarget({ bank, template })}>
                Edit template
              </Button>
            </li>
          ))}
        </ul>
      )}
    </Placeholder>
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
      setError(failure instanceof Error ? failure.message : 'Failed to save payee.');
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
