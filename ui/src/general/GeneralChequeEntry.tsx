// General cheques: this entry page, the chequebooks screen and the register.
// The entry page opens two other areas' screens on purpose: the studio's
// template override editor (`TemplateOverrideEditor`, `useTemplateOverride`)
// and the payment voucher dialog (`PaymentVoucherDialog`,
// `useVoucherPrinting`), whose test borrows the vouchers' registration
// fixture. The chequebook editor opens the banks' "Add bank" dialog and
// empty states (`BankEditorDialog`, `EmptyState`, `NoBanksState`), so a new
// office is led on to its first bank as the bank picker leads it.

import { ArrowLeftIcon } from 'lucide-react';
import { Suspense, useEffect, useMemo, useReducer, useRef, useState } from 'react';
import { toast } from 'sonner';
import {
  mutationErrorMessage,
  useDeleteGeneralChequeMutation,
  useSaveGeneralChequeMutation,
  type AccountRecord,
  type Chequebook,
  type ChequeTemplate,
  type GeneralCheque,
  type Payee,
  type PayeeInput,
} from '@/data';
import {
  PrintDeck,
  chequeTexts,
  chequesPastTheirBoxes,
  chequesWithoutWords,
  ensureChequeFont,
  findCurrency,
  formatChequeDate,
  generateChequeSeries,
  normaliseDecimalPlaces,
  pastBoxesMessage,
  today as todayDate,
  withoutWordsMessage,
} from '@/engine';
import { templateSizeLabel } from '@/marks/templateSize';
import { Button } from '@/kit';
import { lazyScreen } from '@/kit/lazy-screen';
import { BankMark } from '@/marks/BankMark';
import { hasVisibleField } from '@/inputs/hasVisibleField';
import { usePastBoxPlanner } from '@/inputs/pastBoxTexts';
import { useChequePrinting } from '@/inputs/useChequePrinting';
import { useVoucherPrinting } from '@/vouchers/useVoucherPrinting';
import { useTemplateOverride } from '@/studio/useTemplateOverride';
import { PaymentVoucherDialog } from '@/vouchers';
import { TEMPLATE_MISSING } from './chequebookJoin';
import { ChequePreviewDialog } from './ChequePreviewDialog';
import { chequeNumberChoices, suggestChequeNumber } from './chequeNumbers';
import { ConfirmDialog } from '@/kit/confirm-dialog';
import { EntryFormCard } from './EntryFormCard';
import { changeEntry, entryFormFromCheque, newEntryForm } from './entryForm';
import { EntryHeader } from './EntryHeader';
import { generalChequeRecord, printedPayeeName } from './generalChequeRecord';
import { PaymentDetailsImportDialog } from './PaymentDetailsImportDialog';
import { PaymentDetailsTable } from './PaymentDetailsTable';
import { toPaymentDetail, isEmptyRow } from './paymentDetailRows';
import { useEntryNumbers } from './useEntryNumbers';


// The override editor draws on the canvas library, which loads when the
// editor first opens.
const TemplateOverrideEditor = lazyScreen(() => import('@/studio/TemplateOverrideEditor'), 'TemplateOverrideEditor');

export const CHEQUE_SAVED = 'Cheque saved.';
export const SAVE_CHEQUE_FAILED = 'Failed to save cheque.';
export const DELETE_CHEQUE_FAILED = 'Failed to delete cheque.';
export const SAVE_BEFORE_DELETE = 'Save the cheque before deleting it.';
export const TEMPLATE_UPDATED = 'Template updated.';
export const TEMPLATE_RESET = 'Template reset.';
export const TEMPLATE_UPDATE_FAILED = 'Failed to update template.';
export const TEMPLATE_RESET_FAILED = 'Failed to reset template.';

export interface GeneralChequeEntryProps {
  /** With its `bank` and `template` (a reopened cheque's own, for a cheque opened from the directory). */
  chequebook: Chequebook;
  registration: AccountRecord;
  payees: Payee[];
  initialCheque: GeneralCheque | null;
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  onBack: () => void;
}

type Dialog = null | 'override' | 'import' | 'voucher' | 'preview' | 'reset' | 'delete';

/** One general cheque from a chequebook: composed, saved, printed, its voucher printed, deleted. */
export function GeneralChequeEntry(props: GeneralChequeEntryProps) {
  // A cheque stored without its template (written by another client) has nothing to draw on.
  if (!props.chequebook.template) {
    return (
      <div data-view="general-cheque-entry" className="mx-auto flex w-full max-w-3xl flex-col items-start gap-4 p-6">
        <Button variant="ghost" onClick={props.onBack}>
          <ArrowLeftIcon />
          Back
        </Button>
        <p role="alert" className="rounded-2xl border border-destructive/30 bg-destructive/10 p-4 text-sm text-destructive">
          {TEMPLATE_MISSING}
        </p>
      </div>
    );
  }
  return <ChequeEntry {...props} template={props.chequebook.template} />;
}

function ChequeEntry({
  chequebook,
  registration,
  payees,
  initialCheque,
  onSavePayee,
  onBack,
  template,
}: GeneralChequeEntryProps & { template: ChequeTemplate }) {
  const bank = chequebook.bank ?? { id: '', name: '' };
  // "Today" is the day the screen opened; it does not move while the screen stays open.
  const [today] = useState(() => formatChequeDate(todayDate()));
  const decimals = normaliseDecimalPlaces(template.decimalPlaces);
  const [form, change] = useReducer(changeEntry, null, () =>
    initialCheque ? entryFormFromCheque(initialCheque, decimals) : newEntryForm(today, decimals),
  );
  const [dialog, setDialog] = useState<Dialog>(null);

  const override = useTemplateOverride(template, { bankId: bank.id });
  const effective = override.effectiveTemplate;
  const { range, used, reading } = useEntryNumbers(chequebook, form.savedId);
  const choices = useMemo(() => chequeNumberChoices(range, form.keptNumber), [range, form.keptNumber]);

  // A new cheque takes the suggested number whenever it has none; a reopened one keeps its own.
  const suggestion = reading ? null : suggestChequeNumber(range, used);
  useEffect(() => {
    if (!form.reopened && form.chequeNumber === '' && suggestion !== null) {
      change({ type: 'set', field: 'chequeNumber', value: String(suggestion) });
    }
  }, [form.reopened, form.chequeNumber, suggestion]);

  const composed = useMemo(
    () =>
      generateChequeSeries({
        template: effective,
        payee: printedPayeeName(form),
        crossing: form.crossing,
        memo: form.memo,
        currencyCode: effective.currency ?? '',
        decimalPlaces: decimals,
        amountInput: form.amount,
        mode: 'repeat',
        frequency: '1m',
        chequeCount: 1,
        startDate: form.chequeDate,
      })[0]!,
    [effective, form],
  );

  // The printed texts that would run past their boxes, said under their fields as they are typed.
  const typedTexts = useMemo(() => [composed.payee, composed.crossing, composed.memo], [composed.payee, composed.crossing, composed.memo]);
  const pastBoxOf = usePastBoxPlanner(effective, typedTexts);
  const pastBox = pastBoxOf(composed);

  const { printTarget, printCheques } = useChequePrinting(effective);
  const { voucherPrintActive, printVoucher } = useVoucherPrinting();

  const saveCheque = useSaveGeneralChequeMutation({
    onSuccess: () => void toast.success(CHEQUE_SAVED),
    onError: (error) => void toast.error(mutationErrorMessage(error, SAVE_CHEQUE_FAILED)),
  });
  const removeCheque = useDeleteGeneralChequeMutation({
    onError: (error) => void toast.error(mutationErrorMessage(error, DELETE_CHEQUE_FAILED)),
  });
  // One save at a time: a second click while one runs must not store the cheque twice.
  const saving = useRef(false);
  const saveBlocked = reading || saveCheque.isPending;

  const save = async (): Promise<boolean> => {
    if (saving.current || reading) return false;
    saving.current = true;
    try {
      const record = generalChequeRecord(form, { chequebookId: String(chequebook.id ?? ''), bank: chequebook.bank, template: effective, range, payees });
      const answer = await saveCheque.mutateAsync(record);
      change({ type: 'saved', cheque: answer.cheque });
      return true;
    } catch {
      return false;
    } finally {
      saving.current = false;
    }
  };

  const print = async () => {
    // Refused before the save, said in a toast; what was typed stays as it is.
    await ensureChequeFont(chequeTexts(composed));
    const reasons: string[] = [];
    const withoutWords = chequesWithoutWords(effective, [composed]);
    if (withoutWords.length > 0) reasons.push(withoutWordsMessage(withoutWords, findCurrency(effective.currency), decimals, 'This cheque'));
    const pastBoxes = chequesPastTheirBoxes(effective, [composed]);
    if (pastBoxes.length > 0) reasons.push(pastBoxesMessage(pastBoxes, 'This cheque'));
    if (reasons.length > 0) {
      toast.error(reasons.join(' '));
      return;
    }
    if (!(await save())) return;
    setDialog('preview');
    printCheques('all').catch(() => undefined);
  };

  const deleteCheque = () => {
    if (form.savedId === null) {
      toast.error(SAVE_BEFORE_DELETE);
      return;
    }
    removeCheque.mutate(form.savedId, {
      onSuccess: () => {
        toast.success('Cheque deleted.');
        setDialog(null);
        onBack();
      },
    });
  };

  const applyOverride = (edited: ChequeTemplate) => {
    setDialog(null);
    override.apply(edited).then(
      () => void toast.success(TEMPLATE_UPDATED),
      (error: unknown) => void toast.error(mutationErrorMessage(error, TEMPLATE_UPDATE_FAILED)),
    );
  };
  const resetOverride = () => {
    setDialog(null);
    override.reset().then(
      () => void toast.success(TEMPLATE_RESET),
      (error: unknown) => void toast.error(mutationErrorMessage(error, TEMPLATE_RESET_FAILED)),
    );
  };

  const closeDialog = (open: boolean) => {
    if (!open) setDialog(null);
  };

  return (
    <div data-view="general-cheque-entry" className="relative mx-auto flex w-full max-w-[96rem] flex-col gap-5 p-6">
      <BankMark bank={bank} />
      <EntryHeader
        title={effective.name}
        bankName={bank.name}
        onBack={onBack}
        onReset={() => setDialog('reset')}
        onEditTemplate={() => setDialog('override')}
        onVoucher={() => setDialog('voucher')}
        onImport={() => setDialog('import')}
        onView={() => setDialog('preview')}
        onSave={() => void save()}
        onPrint={() => void print()}
        onDelete={() => setDialog('delete')}
        saving={saveCheque.isPending}
        saveBlocked={saveBlocked}
        canDelete={form.savedId !== null && !removeCheque.isPending}
      />
      <EntryFormCard
        form={form}
        bank={bank}
        templateText={`${effective.name} (${templateSizeLabel(effective)})`}
        showCrossing={hasVisibleField(effective, 'crossing')}
        pastBox={pastBox}
        chequeNumbers={choices}
        payees={payees}
        onSavePayee={onSavePayee}
        onSet={(field, value) => change({ type: 'set', field, value })}
        onPickPayee={(name) => {
          change({ type: 'set', field: 'payee', value: name });
          change({ type: 'set', field: 'payeeName', value: name });
        }}
      />
      <div className="no-print relative z-10 rounded-3xl border border-border bg-card p-5 shadow-sm">
        <PaymentDetailsTable
          rows={form.rows}
          decimalPlaces={decimals}
          currencyCode={effective.currency ?? ''}
          total={form.total}
          onEdit={(clientId, field, value) => change({ type: 'edit row', clientId, field, value })}
          onAdd={() => change({ type: 'add row' })}
          onRemove={(clientId) => change({ type: 'remove row', clientId })}
        />
      </div>

      <PrintDeck template={effective} cheques={[composed]} printTarget={printTarget} />
      {dialog === 'override' ? (
        <Suspense fallback={null}>
          <TemplateOverrideEditor open onOpenChange={closeDialog} template={effective} onApply={applyOverride} onReset={resetOverride} />
        </Suspense>
      ) : null}
      <PaymentDetailsImportDialog
        open={dialog === 'import'}
        onOpenChange={closeDialog}
        decimalPlaces={decimals}
        currencyCode={effective.currency ?? ''}
        onImport={(result) => change({ type: 'import', details: result })}
      />
      <PaymentVoucherDialog
        open={dialog === 'voucher'}
        onOpenChange={closeDialog}
        variant="general"
        registration={registration}
        bank={bank}
        template={effective}
        cheques={[composed]}
        voucherNo={form.voucherNo}
        customer=""
        unit=""
        contactNo=""
        propertyRef=""
        memo={form.memo}
        currencyCode={effective.currency ?? ''}
        decimalPlaces={decimals}
        paymentDetails={form.rows.filter((row) => !isEmptyRow(row)).map(toPaymentDetail)}
        chequeNumber={/^\d+$/.test(form.chequeNumber) ? Number(form.chequeNumber) : null}
        chequeDate={form.chequeDate}
        issueDate={form.issueDate}
        payeeName={printedPayeeName(form)}
        printActive={voucherPrintActive}
        onPrint={printVoucher}
      />
      <ChequePreviewDialog
        open={dialog === 'preview'}
        onOpenChange={closeDialog}
        template={effective}
        cheque={composed}
        onPrint={() => void print()}
        printDisabled={saveBlocked}
      />
      <ConfirmDialog
        open={dialog === 'reset'}
        onOpenChange={closeDialog}
        title="Reset this cheque?"
        description="This clears the current general cheque form and payment detail rows."
        actionLabel="Reset"
        onConfirm={() => {
          change({ type: 'reset', today });
          setDialog(null);
        }}
      />
      <ConfirmDialog
        open={dialog === 'delete'}
        onOpenChange={closeDialog}
        title="Delete cheque?"
        description="This removes the saved cheque and its payment details from the general cheques collection."
        actionLabel="Delete"
        destructive
        busy={removeCheque.isPending}
        onConfirm={deleteCheque}
      />
    </div>
  );
}
