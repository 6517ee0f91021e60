import { ArrowLeftIcon, FileUpIcon, PenLineIcon, PrinterIcon, ReceiptTextIcon, SaveIcon, ScrollTextIcon } from 'lucide-react';
import { Suspense, useCallback, useMemo, useRef, useState } from 'react';
import { toast } from 'sonner';
import {
  collapseWhitespace,
  mutationErrorMessage,
  useSaveChequeJobMutation,
  type AccountRecord,
  type Bank,
  type ChequeJob,
  type ChequeTemplate,
  type Payee,
  type PayeeInput,
} from '@/data';
import {
  PrintDeck,
  chequeTexts,
  chequesPastTheirBoxes,
  chequesToPrint,
  chequesWithoutWords,
  ensureChequeFont,
  findCurrency,
  formatChequeDate,
  pastBoxesMessage,
  today as todayDate,
  withoutWordsMessage,
  type JobCheque,
  type PrintTarget,
} from '@/engine';
import { BankMark } from '@/marks/BankMark';
import { Button } from '@/kit';
import { lazyScreen } from '@/kit/lazy-screen';
import { LoadingScreen } from '@/kit/loading-screen';
import { useTemplateOverride } from '@/studio/useTemplateOverride';
import { ChequeImportDialog, PaymentVoucherDialog } from '@/vouchers';
import { ChequeJobComposer } from './ChequeJobComposer';
import { ChequeJobTable } from './ChequeJobTable';
import { chequeJobSaveBody, type SavedJobIdentity } from './chequeJobSaveBody';
import { hasVisibleField } from '@/inputs/hasVisibleField';
import { buildBacksideText } from '@/inputs/jobValues';
import { filterPayees, findSavedPayeeId } from '@/inputs/payeeNames';
import { usePastBoxPlanner } from '@/inputs/pastBoxTexts';
import { ResetJobButton } from './ResetJobButton';
import { useChequeJobState } from './useChequeJobState';
import { useChequePrinting } from '@/inputs/useChequePrinting';
import { useVoucherPrinting } from '@/vouchers/useVoucherPrinting';

// The override editor and the backside screen draw on the canvas library,
// which loads when one of them first opens.
const TemplateOverrideEditor = lazyScreen(() => import('@/studio/TemplateOverrideEditor'), 'TemplateOverrideEditor');
const BacksidePrintScreen = lazyScreen(() => import('@/vouchers'), 'BacksidePrintScreen');

export const JOB_SAVE_FAILED = 'Failed to save cheque job.';
export const OVERRIDE_SAVE_FAILED = 'Failed to save template override.';
export const OVERRIDE_RESET_FAILED = 'Failed to reset template override.';

export interface ChequeJobPageProps {
  bank: Bank;
  template: ChequeTemplate;
  registration: AccountRecord;
  payees: Payee[];
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  initialJob: ChequeJob | null;
  onBack: () => void;
  backLabel: string;
}

/** One cheque job: its form, its cheques, saving it and printing one cheque or all of them. */
export function ChequeJobPage({ bank, template, registration, payees, onSavePayee, initialJob, onBack, backLabel }: ChequeJobPageProps) {
  // "Today" is the day the page opened; it does not move while the page stays open.
  const [today] = useState(() => formatChequeDate(todayDate()));
  const [saved, setSaved] = useState<SavedJobIdentity | null>(() =>
    initialJob?.id ? { id: initialJob.id, createdAt: typeof initialJob.createdAt === 'string' ? initialJob.createdAt : null } : null,
  );

  // The template as printed: the stored override laid over it (fetched for a
  // new job; an opened job's saved template already carries it), or the one
  // the editor has just applied while its save runs.
  const templateOverride = useTemplateOverride(template, { bankId: bank.id, fetchOverride: initialJob === null });
  const effective = templateOverride.effectiveTemplate;
  const hasCrossingField = hasVisibleField(effective, 'crossing');
  const hasMemoField = hasVisibleField(effective, 'memo');

  const job = useChequeJobState({ template, effective, initialJob, today });
  const { values, cheques } = job;
  // The cheques are drawn and printed at the job's decimal places, which
  // need not be the template's own: the figures then always show them.
  const drawnTemplate = useMemo(() => ({ ...effective, decimalPlaces: values.decimalPlaces }), [effective, values.decimalPlaces]);

  const [payeeQuery, setPayeeQuery] = useState('');
  const [payeeOpen, setPayeeOpen] = useState(false);
  const { voucherPrintActive, printVoucher } = useVoucherPrinting();
  const [editorOpen, setEditorOpen] = useState(false);
  const [importOpen, setImportOpen] = useState(false);
  const [voucherOpen, setVoucherOpen] = useState(false);
  const [view, setView] = useState<'editor' | 'print-backside'>('editor');

  // A save that went through says nothing of its own: the buttons' spinner
  // and disabled state show it running, and a toast would be drawn, and
  // animated, while a "Print All" renders its deck right after the save. A
  // save that failed says why, so nobody takes an unsaved job for saved.
  const saveJob = useSaveChequeJobMutation({
    onError: (error) => void toast.error(mutationErrorMessage(error, JOB_SAVE_FAILED)),
  });

  const { printTarget, printCheques } = useChequePrinting(effective);

  // The cheques of a print that would carry figures without words, or a text
  // past its box, said in a toast; the print does not start and nothing typed changes.
  const shownCheques = useRef(cheques);
  shownCheques.current = cheques;
  const latestValues = useRef(values);
  latestValues.current = values;
  const refusesPrint = useCallback(
    async (target: Exclude<PrintTarget, null>) => {
      const { chequePrintableFieldVisibility: switches, currencyCode, decimalPlaces } = latestValues.current;
      const printed = chequesToPrint(shownCheques.current, target);
      const switchesOf = (cheque: JobCheque) => switches[cheque.id];
      // Measured in the face the print draws in, as the print will be.
      await ensureChequeFont(printed.flatMap(chequeTexts));
      const reasons: string[] = [];
      const withoutWords = chequesWithoutWords(effective, printed, switchesOf);
      if (withoutWords.length > 0) reasons.push(withoutWordsMessage(withoutWords, findCurrency(currencyCode), decimalPlaces));
      const pastBoxes = chequesPastTheirBoxes(drawnTemplate, printed, switchesOf);
      if (pastBoxes.length > 0) reasons.push(pastBoxesMessage(pastBoxes));
      if (reasons.length === 0) return false;
      toast.error(reasons.join(' '));
      return true;
    },
    [effective, drawnTemplate],
  );

  const { onSetPrinted } = job.chequeActions;
  const onPrintCheque = useCallback(
    (chequeId: string) => {
      void refusesPrint(chequeId).then((refused) => {
        if (refused) return;
        // A failure here (no print dialog) is not reported: the cheque simply stays unprinted.
        printCheques(chequeId).catch(() => undefined);
      });
    },
    [printCheques, refusesPrint],
  );
  const onReprintCheque = useCallback(
    (chequeId: string) => {
      void refusesPrint(chequeId).then((refused) => {
        if (refused) return;
        onSetPrinted(chequeId, false);
        printCheques(chequeId).catch(() => undefined);
      });
    },
    [onSetPrinted, printCheques, refusesPrint],
  );

  const save = () => saveJob.mutateAsync(chequeJobSaveBody({ saved, bank, template: effective, values, cheques }));

  const saveOnly = () => {
    save().catch(() => undefined);
  };

  const printAll = async () => {
    // Refused before the save: Print All clears the job once it has printed.
    if (await refusesPrint('all')) return;
    try {
      await save();
    } catch {
      return;
    }
    try {
      await printCheques('all');
    } catch {
      return;
    }
    job.clear();
    setSaved(null);
  };

  const applyOverride = (edited: ChequeTemplate) => {
    templateOverride.apply(edited).catch(() => toast.error(OVERRIDE_SAVE_FAILED));
  };
  const resetTemplateOverride = () => {
    templateOverride.reset().catch(() => toast.error(OVERRIDE_RESET_FAILED));
  };

  const filteredPayees = useMemo(() => filterPayees(payees, payeeQuery), [payees, payeeQuery]);
  // The job's own texts, as every cheque that keeps them prints them.
  const jobTexts = useMemo(() => [values.payee, values.crossing, values.memo], [values.payee, values.crossing, values.memo]);
  const pastBoxOfJob = usePastBoxPlanner(drawnTemplate, jobTexts);
  const jobPastBox = pastBoxOfJob({ payee: values.payee, crossing: values.crossing, memo: values.memo });

  if (view === 'print-backside') {
    return (
      <Suspense fallback={<LoadingScreen />}>
        <BacksidePrintScreen
          template={effective}
          templateName={effective.name}
          initialChequeCount={cheques.length}
          initialText={buildBacksideText(values)}
          onBack={() => setView('editor')}
        />
      </Suspense>
    );
  }

  return (
    <div data-view="create-cheque-job" className="relative mx-auto flex w-full max-w-[96rem] flex-col gap-5 p-6">
      <BankMark bank={bank} />
      <header className="no-print relative z-10 flex flex-wrap items-center justify-between gap-3">
        <div className="flex min-w-0 items-center gap-3">
          <Button variant="ghost" onClick={onBack}>
            <ArrowLeftIcon />
            {backLabel}
          </Button>
          <h1 className="truncate text-xl font-semibold">{effective.name}</h1>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <ResetJobButton onReset={job.restoreResetSnapshot} />
          <Button variant="outline" onClick={() => setEditorOpen(true)}>
            <PenLineIcon />
            Edit Template
          </Button>
          <Button variant="outline" onClick={() => setView('print-backside')}>
            <ScrollTextIcon />
            Print Backside
          </Button>
          <Button variant="outline" onClick={() => setImportOpen(true)}>
            <FileUpIcon />
            Import
          </Button>
          <Button variant="outline" onClick={() => setVoucherOpen(true)}>
            <ReceiptTextIcon />
            Payment Voucher
          </Button>
          <Button variant="outline" onClick={saveOnly} isLoading={saveJob.isPending}>
            {saveJob.isPending ? null : <SaveIcon />}
            Save Job
          </Button>
          <Button onClick={() => void printAll()} disabled={saveJob.isPending}>
            <PrinterIcon />
            Print All
          </Button>
        </div>
      </header>

      <div className="relative z-10 flex flex-col gap-5">
        <ChequeJobComposer
          {...values}
          {...job.setters}
          hasCrossingField={hasCrossingField}
          hasMemoField={hasMemoField}
          payees={payees}
          normalizedPayee={collapseWhitespace(values.payee)}
          filteredPayees={filteredPayees}
          selectedSavedPayeeId={findSavedPayeeId(payees, values.payee)}
          payeeQuery={payeeQuery}
          setPayeeQuery={setPayeeQuery}
          isPayeeComboboxOpen={payeeOpen}
          setIsPayeeComboboxOpen={setPayeeOpen}
          onSavePayee={onSavePayee}
          pastBoxTexts={jobPastBox}
        />
        <div className="no-print min-w-[64rem]">
          <ChequeJobTable
            template={drawnTemplate}
            cheques={cheques}
            payees={payees}
            decimalPlaces={values.decimalPlaces}
            currencyCode={values.currencyCode}
            printedChequeIds={values.printedChequeIds}
            chequePrintableFieldVisibility={values.chequePrintableFieldVisibility}
            hasCrossingField={hasCrossingField}
            hasMemoField={hasMemoField}
            onSavePayee={onSavePayee}
            {...job.chequeActions}
            onPrintCheque={onPrintCheque}
            onReprintCheque={onReprintCheque}
          />
        </div>
      </div>

      <PrintDeck template={drawnTemplate} cheques={cheques} printTarget={printTarget} printableFieldVisibility={values.chequePrintableFieldVisibility} />
      {editorOpen ? (
        <Suspense fallback={null}>
          <TemplateOverrideEditor open onOpenChange={setEditorOpen} template={effective} onApply={applyOverride} onReset={resetTemplateOverride} />
        </Suspense>
      ) : null}
      <ChequeImportDialog open={importOpen} onOpenChange={setImportOpen} decimalPlaces={values.decimalPlaces}
        currencyCode={values.currencyCode}
        onImport={job.importCheques}
      />
      <PaymentVoucherDialog
        open={voucherOpen}
        onOpenChange={setVoucherOpen}
        registration={registration}
        bank={bank}
        template={effective}
        cheques={cheques}
        voucherNo={values.voucherNo}
        customer={values.customer}
        unit={values.unit}
        contactNo={values.contactNo}
        propertyRef={values.propertyRef}
        memo={values.memo}
        currencyCode={values.currencyCode}
        decimalPlaces={values.decimalPlaces}
        printActive={voucherPrintActive}
        onPrint={printVoucher}
      />
    </div>
  );
}
