import { useMemo, useState, type ReactNode } from 'react';
import { collapseWhitespace, type Bank, type Payee, type PayeeInput } from '@/data';
import { BankLogoTile } from '@/marks/BankLogoTile';
import { Input, Label, cn } from '@/kit';
import { CrossingSelect } from '@/inputs/CrossingSelect';
import { DatePickerPopover } from '@/inputs/DatePickerPopover';
import { PastBoxNote } from '@/inputs/PastBoxNote';
import type { TypedText } from '@/inputs/pastBoxTexts';
import { PayeePicker } from '@/inputs/PayeePicker';
import { filterPayees } from '@/inputs/payeeNames';
import { ChequeNumberSelect } from './ChequeNumberSelect';
import type { EntryForm, FormText } from './entryForm';
import { savedPayeeId } from './generalChequeRecord';

export interface EntryFormCardProps {
  form: EntryForm;
  bank: Pick<Bank, 'name' | 'logoUrl'>;
  /** "<template name> (<size>)" of the effective template. */
  templateText: string;
  showCrossing: boolean;
  /** The printed texts that would run past their boxes. */
  pastBox?: ReadonlySet<TypedText>;
  chequeNumbers: readonly number[];
  payees: readonly Payee[];
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  onSet: (field: FormText, value: string) => void;
  onPickPayee: (name: string) => void;
}

function Field({ label, htmlFor, children }: { label: string; htmlFor?: string; children: ReactNode }) {
  return (
    <div className="flex min-w-0 flex-col gap-1.5">
      <Label htmlFor={htmlFor} className="text-xs font-medium text-muted-foreground uppercase">
        {label}
      </Label>
      {children}
    </div>
  );
}

/** The cheque's own values: whom to, which number, what for and when. */
export function EntryFormCard(props: EntryFormCardProps) {
  const { form, bank, templateText, showCrossing, chequeNumbers, payees, onSavePayee, onSet, onPickPayee } = props;
  const [payeeQuery, setPayeeQuery] = useState('');
  const [payeeOpen, setPayeeOpen] = useState(false);
  const filtered = useMemo(() => filterPayees(payees, payeeQuery), [payees, payeeQuery]);
  const past = (text: TypedText) => props.pastBox?.has(text) === true;
  // The cheque prints the payee name, or the picked payee while that is empty: the note goes under the one printed.
  const namePrinted = form.payeeName.trim() !== '';

  return (
    <div className="no-print relative z-10 flex flex-col gap-4 rounded-3xl border border-border bg-card p-5 shadow-sm">
      <div className="grid gap-4 md:grid-cols-3 xl:grid-cols-6">
        <Field label="Bank">
          <div className="flex h-8 items-center gap-2">
            <BankLogoTile name={bank.name} logoUrl={bank.logoUrl} className="h-8 w-10 shrink-0 rounded-lg" initialsClassName="text-xs tracking-normal" />
            <span data-slot="entry-bank" className="truncate text-sm font-medium">
              {bank.name}
            </span>
          </div>
        </Field>
        <Field label="Template">
          <span data-slot="entry-template" className="flex min-h-8 items-center text-sm leading-tight font-medium">
            {templateText}
          </span>
        </Field>
        <Field label="Payee" htmlFor="pay-to">
          <PayeePicker
            triggerId="pay-to"
            payees={payees}
            filteredPayees={filtered}
            normalizedPayee={collapseWhitespace(form.payee)}
            selectedSavedPayeeId={savedPayeeId(payees, form.payee) ?? ''}
            isOpen={payeeOpen}
            setIsOpen={setPayeeOpen}
            payeeQuery={payeeQuery}
            setPayeeQuery={setPayeeQuery}
            setPayee={onPickPayee}
            onSavePayee={onSavePayee}
          />
          {past('payee') && !namePrinted ? <PastBoxNote /> : null}
        </Field>
        <Field label="Payee Name" htmlFor="general-cheque-payee-name">
          <Input
            id="general-cheque-payee-name"
            placeholder="Enter payee name to print"
            value={form.payeeName}
            aria-describedby={past('payee') && namePrinted ? 'general-cheque-payee-name-past-box' : undefined}
            onChange={(event) => onSet('payeeName', event.target.value)}
          />
          {past('payee') && namePrinted ? <PastBoxNote id="general-cheque-payee-name-past-box" /> : null}
        </Field>
        <Field label="Cheque No" htmlFor="general-cheque-number">
          <ChequeNumberSelect id="general-cheque-number" value={form.chequeNumber} choices={chequeNumbers} onChange={(value) => onSet('chequeNumber', value)} />
        </Field>
        <Field label="Voucher No" htmlFor="general-cheque-voucher-no">
          {/* Text, not a number box: an import may bring a voucher number such as "PV-1001", which a number box would hide. */}
          <Input
            id="general-cheque-voucher-no"
            inputMode="numeric"
            placeholder="Enter voucher number"
            value={form.voucherNo}
            onChange={(event) => onSet('voucherNo', event.target.value)}
          />
        </Field>
      </div>
      <div className={cn('grid gap-4 md:grid-cols-3', showCrossing ? 'xl:grid-cols-5' : 'xl:grid-cols-4')}>
        {showCrossing ? (
          <Field label="Crossing" htmlFor="general-cheque-crossing">
            <CrossingSelect id="general-cheque-crossing" value={form.crossing} onChange={(value) => onSet('crossing', value)} />
            {past('crossing') ? <PastBoxNote /> : null}
          </Field>
        ) : null}
        <Field label="Remark (Memo)" htmlFor="general-cheque-memo">
          <Input
            id="general-cheque-memo"
            placeholder="Enter remark to print"
            value={form.memo}
            aria-describedby={past('memo') ? 'general-cheque-memo-past-box' : undefined}
            onChange={(event) => onSet('memo', event.target.value)}
          />
          {past('memo') ? <PastBoxNote id="general-cheque-memo-past-box" /> : null}
        </Field>
        <Field label="Amount" htmlFor="general-cheque-amount">
          <Input id="general-cheque-amount" readOnly placeholder="0.00" value={form.amount} className="tabular-nums" />
        </Field>
        <Field label="Issue Date">
          <DatePickerPopover aria-label="Issue Date" value={form.issueDate} onChange={(value) => onSet('issueDate', value)} />
        </Field>
        <Field label="Cheque Date">
          <DatePickerPopover aria-label="Cheque Date" value={form.chequeDate} onChange={(value) => onSet('chequeDate', value)} />
        </Field>
      </div>
    </div>
  );
}
