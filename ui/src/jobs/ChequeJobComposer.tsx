import { memo, useState, type ReactNode } from 'react';
import type { ChequeJobMode, Payee, PayeeInput } from '@/data';
import { contractPeriodOptions, intervalOptions } from '@/engine';
import { Input, Label, Select, SelectContent, SelectItem, SelectTrigger, SelectValue, ToggleGroup, ToggleGroupItem, cn } from '@/kit';
import { AmountInput } from '@/inputs/AmountInput';
import { CrossingSelect } from '@/inputs/CrossingSelect';
import { CurrencySelect } from '@/inputs/CurrencySelect';
import { DatePickerPopover } from '@/inputs/DatePickerPopover';
import { DecimalPlacesSelect } from '@/inputs/DecimalPlacesSelect';
import { chequeCountFromDigits, choosePaymentMode, paymentModes, type ChequeJobValues, type JobDetailKey } from '@/inputs/jobValues';
import { PastBoxNote } from '@/inputs/PastBoxNote';
import type { TypedText } from '@/inputs/pastBoxTexts';
import { PayeePicker } from '@/inputs/PayeePicker';

type Setter<T> = (value: T) => void;

export type ComposerValues = Pick<
  ChequeJobValues,
  'payee' | 'currencyCode' | 'decimalPlaces' | 'amount' | 'crossing' | 'memo' | 'mode' | 'frequency' | 'chequeCount' | 'startDate' | JobDetailKey
>;

export interface ComposerSetters {
  setPayee: Setter<string>;
  setCurrencyCode: Setter<string>;
  /** Also writes the amounts again at the new decimal places. */
  setDecimalPlaces: Setter<number>;
  setAmount: Setter<string>;
  setCrossing: Setter<string>;
  setMemo: Setter<string>;
  setVoucherNo: Setter<string>;
  setCustomer: Setter<string>;
  setUnit: Setter<string>;
  setContactNo: Setter<string>;
  setPropertyRef: Setter<string>;
  setMode: Setter<ChequeJobMode>;
  setFrequency: Setter<string>;
  setChequeCount: Setter<number>;
  setStartDate: Setter<string>;
}

export interface ChequeJobComposerProps extends ComposerValues, ComposerSetters {
  hasCrossingField: boolean;
  hasMemoField: boolean;
  payees: readonly Payee[];
  normalizedPayee: string;
  filteredPayees: readonly Payee[];
  selectedSavedPayeeId: string;
  payeeQuery: string;
  setPayeeQuery: Setter<string>;
  isPayeeComboboxOpen: boolean;
  setIsPayeeComboboxOpen: Setter<boolean>;
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  /** The job's texts that would print past their boxes on the effective template. */
  pastBoxTexts?: ReadonlySet<TypedText>;
}

const CONTROL = 'h-8 w-full rounded-xl';

const details: readonly { key: JobDetailKey; setter: keyof ComposerSetters; label: string; id: string }[] = [
  { key: 'voucherNo', setter: 'setVoucherNo', label: 'Voucher No', id: 'voucher-no' },
  { key: 'customer', setter: 'setCustomer', label: 'Customer', id: 'customer' },
  { key: 'unit', setter: 'setUnit', label: 'Unit', id: 'unit' },
  { key: 'contactNo', setter: 'setContactNo', label: 'Contact No', id: 'contact-no' },
  { key: 'propertyRef', setter: 'setPropertyRef', label: 'Property Ref', id: 'property-ref' },
];

function Field({ label, htmlFor, children }: { label: string; htmlFor: string; children: ReactNode }) {
  return (
    <div className="flex min-w-0 flex-col gap-1.5">
      <Label htmlFor={htmlFor} className="text-xs text-muted-foreground">
        {label}
      </Label>
      {children}
    </div>
  );
}

const capitalise = (mode: string) => mode.charAt(0).toUpperCase() + mode.slice(1);

/** The job's form; every value belongs to the job page, only the count being typed is its own. */
function ComposerView(props: ChequeJobComposerProps) {
  const values = props;
  const { hasCrossingField, hasMemoField } = props;
  const pastBox = (text: TypedText) => props.pastBoxTexts?.has(text) === true;
  // The count as typed, from the first keystroke until the field is left.
  const [typedCount, setTypedCount] = useState<string | null>(null);
  const contract = values.mode === 'contract';
  const periods = contract ? contractPeriodOptions : intervalOptions;

  return (
    <section data-slot="cheque-job-composer" className="no-print rounded-3xl border border-border bg-white p-5 shadow-sm">
      <div className="grid grid-cols-5 gap-4 pb-4">
        <Field label="Pay to" htmlFor="pay-to">
          <PayeePicker
            triggerId="pay-to"
            payees={props.payees}
            filteredPayees={props.filteredPayees}
            normalizedPayee={props.normalizedPayee}
            selectedSavedPayeeId={props.selectedSavedPayeeId}
            isOpen={props.isPayeeComboboxOpen}
            setIsOpen={props.setIsPayeeComboboxOpen}
            payeeQuery={props.payeeQuery}
            setPayeeQuery={props.setPayeeQuery}
            setPayee={props.setPayee}
            onSavePayee={props.onSavePayee}
            triggerClassName={CONTROL}
          />
          {pastBox('payee') ? <PastBoxNote /> : null}
        </Field>
        <Field label="Currency" htmlFor="currency">
          <CurrencySelect id="currency" value={values.currencyCode} onChange={props.setCurrencyCode} triggerClassName={CONTROL} />
        </Field>
        <Field label="Decimal" htmlFor="decimal">
          <DecimalPlacesSelect
            id="decimal"
            value={values.decimalPlaces}
            onChange={props.setDecimalPlaces}
            placeholder="Select decimal"
            triggerClassName={CONTROL}
          />
        </Field>
        {hasCrossingField ? (
          <Field label="Crossing" htmlFor="crossing">
            <CrossingSelect id="crossing" value={values.crossing} onChange={props.setCrossing} triggerClassName={CONTROL} />
            {pastBox('crossing') ? <PastBoxNote /> : null}
          </Field>
        ) : null}
        {hasMemoField ? (
          <Field label="Remark (Memo)" htmlFor="memo">
            <Input
              id="memo"
              className={CONTROL}
              value={values.memo}
              aria-describedby={pastBox('memo') ? 'memo-past-box' : undefined}
              onChange={(event) => props.setMemo(event.target.value)}
            />
            {pastBox('memo') ? <PastBoxNote id="memo-past-box" /> : null}
          </Field>
        ) : null}
      </div>

      <div className="grid grid-cols-5 gap-4 border-t border-border py-4">
        {details.map((detail) => (
          <Field key={detail.key} label={detail.label} htmlFor={detail.id}>
            <Input
              id={detail.id}
              className={CONTROL}
              value={values[detail.key]}
              onChange={(event) => (props[detail.setter] as Setter<string>)(event.target.value)}
            />
          </Field>
        ))}
      </div>

      {/* Aligned at the top: a note under the amount then grows its cell downwards, the controls stay in line. */}
      <div className="grid grid-cols-[1fr_1.55fr_1fr_1fr_1fr] items-start gap-4 border-t border-border pt-4">
        <Field label="Amount" htmlFor="amount">
          <AmountInput
            id="amount"
            className={CONTROL}
            value={values.amount}
            decimalPlaces={values.decimalPlaces}
            currencyCode={values.currencyCode}
            onAmountChange={props.setAmount}
          />
        </Field>
        <div className="flex min-w-0 flex-col gap-1.5">
          <span id="payment-option-label" className="text-xs font-medium text-muted-foreground">
            Payment Option
          </span>
          <ToggleGroup
            type="single"
            variant="outline"
            aria-labelledby="payment-option-label"
            className="h-8 w-full"
            value={values.mode}
            onValueChange={(value) => {
              // A click on the active item would empty the toggle; it stays.
              if (value === '' || value === values.mode) return;
              const next = choosePaymentMode(value as ChequeJobMode, values.frequency);
              if (next.frequency !== values.frequency) props.setFrequency(next.frequency);
              props.setMode(next.mode);
            }}
          >
            {paymentModes.map((mode) => (
              <ToggleGroupItem key={mode} value={mode} className="h-8 flex-1">
                {capitalise(mode)}
              </ToggleGroupItem>
            ))}
          </ToggleGroup>
        </div>
        <Field label={contract ? 'Period' : 'Interval'} htmlFor="interval">
          <Select value={values.frequency} onValueChange={props.setFrequency}>
            <SelectTrigger id="interval" className={CONTROL}>
              <SelectValue placeholder="Select interval" />
            </SelectTrigger>
            <SelectContent>
              {periods.map((option) => (
                <SelectItem key={option.value} value={option.value}>
                  {option.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </Field>
        <Field label="No of cheques" htmlFor="cheque-count">
          <Input
            id="cheque-count"
            inputMode="numeric"
            autoComplete="off"
            className={CONTROL}
            value={typedCount ?? String(values.chequeCount)}
            onChange={(event) => {
              const digits = event.target.value.replace(/\D/g, '');
              setTypedCount(digits);
              if (digits !== '') props.setChequeCount(chequeCountFromDigits(digits));
            }}
            onBlur={() => {
              if (typedCount === null) return;
              props.setChequeCount(chequeCountFromDigits(typedCount));
              setTypedCount(null);
            }}
          />
        </Field>
        <Field label="Starting date" htmlFor="starting-date">
          <DatePickerPopover id="starting-date" value={values.startDate} onChange={props.setStartDate} triggerClassName={cn(CONTROL)} />
        </Field>
      </div>
    </section>
  );
}

/** Drawn again only when one of its own values changes, not on an edit of one cheque in the table. */
export const ChequeJobComposer = memo(ComposerView);
