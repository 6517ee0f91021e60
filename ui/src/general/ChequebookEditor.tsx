import { useQuery } from '@tanstack/react-query';
import { ArrowLeftIcon, ChevronsUpDownIcon, LandmarkIcon, LoaderCircleIcon } from 'lucide-react';
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { bankQueries, chequeTemplateQueries, type Bank, type Chequebook, type ChequeTemplate } from '@/data';
import { BankEditorDialog } from '@/banks/BankEditorDialog';
import { EmptyState } from '@/banks/EmptyState';
import { NoBanksState } from '@/banks/NoBanksState';
import { BankLogoTile } from '@/marks/BankLogoTile';
import { scaleTemplateCards } from '@/marks/templateSize';
import { LoadingScreen } from '@/kit/loading-screen';
import { Button, Input, Label } from '@/kit';
import { BankListPanel } from './BankListPanel';
import { chequebookPayload, canSaveChequebook, chequebookWaitsFor, leafCount, listInWords, rangeState } from './chequebookRange';
import { ChequebookTemplateCard } from './ChequebookTemplateCard';

export interface ChequebookEditorProps {
  mode?: 'create' | 'edit';
  initialChequebook?: Pick<
    Chequebook,
    'id' | 'bankId' | 'templateId' | 'accountNumber' | 'startingChequeNumber' | 'endingChequeNumber' | 'chequeLeafCount' | 'createdAt'
  >;
  isSaving: boolean;
  showBackActions?: boolean;
  onCreate: (chequebook: Chequebook) => void;
  onUpdate: (chequebook: Chequebook) => void;
  onBack: () => void;
  /** Leads to making the first template of a bank that has none. */
  onAddTemplate?: (bank: Bank) => void;
}

const numberText = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? String(value) : '');

function Section({ title, hint, htmlFor, children }: { title: string; hint?: string; htmlFor?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={htmlFor} className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">
        {title}
        {hint ? <span className="font-normal normal-case">{hint}</span> : null}
      </Label>
      {children}
    </div>
  );
}

function ErrorLine({ message }: { message: string }) {
  return (
    <div role="alert" className="rounded-2xl border border-destructive/30 bg-destructive/10 px-4 py-3 text-sm text-destructive">
      {message}
    </div>
  );
}

/** A chequebook's bank, template, account number and cheque-number range. */
export function ChequebookEditor({
  mode = 'create',
  initialChequebook,
  isSaving,
  showBackActions = true,
  onCreate,
  onUpdate,
  onBack,
  onAddTemplate,
}: ChequebookEditorProps) {
  const banks = useQuery(bankQueries.list());
  const [bank, setBank] = useState<Bank | null>(null);
  const [templateId, setTemplateId] = useState(initialChequebook?.templateId ?? '');
  const [accountNumber, setAccountNumber] = useState(initialChequebook?.accountNumber ?? '');
  const [startText, setStartText] = useState(numberText(initialChequebook?.startingChequeNumber));
  const [endText, setEndText] = useState(numberText(initialChequebook?.endingChequeNumber));
  const [panelOpen, setPanelOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [addingBank, setAddingBank] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const [buttonWidth, setButtonWidth] = useState(0);

  const bankList = banks.data?.banks;
  // An edited chequebook's bank, once the banks are known; a bank that is gone leaves the choice open.
  const wantedBankId = useRef(mode === 'edit' ? (initialChequebook?.bankId ?? null) : null);
  useEffect(() => {
    if (!bankList || wantedBankId.current === null) return;
    const found = bankList.find((entry) => entry.id === wantedBankId.current);
    wantedBankId.current = null;
    if (found) setBank(found);
  }, [bankList]);

  const templates = useQuery(chequeTemplateQueries.list(bank?.id ?? ''));
  const templateList = (templates.data?.templates ?? []) as ChequeTemplate[];
  // A chosen template the chosen bank does not have (any more) is dropped once its list is read.
  useEffect(() => {
    if (templateId !== '' && templates.isSuccess && !templateList.some((entry) => entry.id === templateId)) setTemplateId('');
  }, [templateId, templates.isSuccess, templateList]);
  const layouts = useMemo(() => scaleTemplateCards(templateList), [templateList]);

  useLayoutEffect(() => {
    if (panelOpen && buttonRef.current) setButtonWidth(buttonRef.current.getBoundingClientRect().width);
  }, [panelOpen]);

  if (!bankList && banks.isPending) return <LoadingScreen title="Add Chequebook" />;

  const range = rangeState(startText, endText);
  const leaves = leafCount(range, initialChequebook?.chequeLeafCount);
  const draft = { bankId: bank?.id ?? null, templateId, accountNumber, startText, endText };
  const saveable = canSaveChequebook(draft);
  const waitsFor = chequebookWaitsFor(draft);
  const noBanks = banks.isSuccess && (bankList ?? []).length === 0;

  const chooseBank = (chosen: Bank) => {
    setBank(chosen);
    setTemplateId('');
    setPanelOpen(false);
    setSearch('');
  };

  const submit = () => {
    if (!saveable || isSaving) return;
    const chequebook = chequebookPayload(draft, mode === 'edit' ? initialChequebook : undefined);
    if (mode === 'edit') onUpdate(chequebook);
    else onCreate(chequebook);
  };

  return (
    <div className="mx-auto flex w-full max-w-5xl flex-col gap-4 p-6">
      <form
        data-slot="chequebook-editor"
        className="flex flex-col gap-6 rounded-3xl border border-border bg-card p-6 shadow-sm"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <div className="flex items-start justify-between gap-3">
          <div>
            <h1 className="text-2xl font-semibold">{mode === 'edit' ? 'Edit Chequebook' : 'Add Chequebook'}</h1>
            <p className="text-sm text-muted-foreground">Enter the chequebook details</p>
          </div>
          {showBackActions ? (
            <Button type="button" variant="ghost" onClick={onBack}>
              <ArrowLeftIcon />
              Back
            </Button>
          ) : null}
        </div>

        <Section title="1. Bank">
          <Button
            ref={buttonRef}
            type="button"
            variant="outline"
            aria-label="Bank"
            aria-expanded={panelOpen}
            className="h-12 w-full justify-between"
            onClick={() => setPanelOpen((open) => !open)}
          >
            <span className="flex min-w-0 items-center gap-3">
              {bank ? (
                <BankLogoTile name={bank.name} logoUrl={bank.logoUrl} className="h-8 w-10 shrink-0 rounded-lg border" initialsClassName="text-xs tracking-normal" />
              ) : (
                <LandmarkIcon aria-hidden="true" className="text-muted-foreground" />
              )}
              <span className="truncate">{bank ? bank.name : 'Select a bank'}</span>
            </span>
            <span className="flex items-center gap-2">
              {bank && (bank.templateCount ?? 0) > 0 ? (
                <span className="rounded-full bg-theme-100 px-2 py-0.5 text-xs font-semibold text-theme-700">{bank.templateCount}</span>
              ) : null}
              <ChevronsUpDownIcon aria-hidden="true" className="opacity-60" />
            </span>
          </Button>
          {noBanks ? (
            <NoBanksState onAddBank={() => setAddingBank(true)} />
          ) : null}
          <BankEditorDialog open={addingBank} onOpenChange={setAddingBank} bank={null} onSaved={chooseBank} />
          {panelOpen ? (
            <BankListPanel
              buttonRef={buttonRef}
              buttonWidth={buttonWidth}
              banks={bankList ?? []}
              chosenId={bank?.id ?? null}
              search={search}
              onSearch={setSearch}
              onChoose={chooseBank}
              onClose={() => setPanelOpen(false)}
            />
          ) : null}
        </Section>

        <Section title="2. Account Number" htmlFor="chequebook-account-number">
          <Input
            id="chequebook-account-number"
            placeholder="Enter account number"
            value={accountNumber}
            onChange={(event) => setAccountNumber(event.target.value)}
          />
        </Section>

        <div className="grid gap-4 md:grid-cols-3">
          {(
            [
              ['3. Starting Cheque Number ', 'chequebook-start', 'Starting cheque no.', startText, setStartText],
              ['4. Ending Cheque Number ', 'chequebook-end', 'Ending cheque no.', endText, setEndText],
            ] as const
          ).map(([title, id, placeholder, value, setValue]) => (
            <Section key={id} title={title} hint="(optional)" htmlFor={id}>
              <Input
                id={id}
                type="number"
                min={1}
                step={1}
                placeholder={placeholder}
                value={value}
                onChange={(event) => setValue(event.target.value)}
              />
            </Section>
          ))}
          <Section title="Cheque Leaves">
            <div data-slot="cheque-leaves" className="flex h-8 items-center rounded-lg border border-border bg-muted/40 px-2.5 text-sm">
              {leaves !== undefined ? leaves : 'Set a cheque range to calculate'}
            </div>
          </Section>
        </div>
        {range.kind === 'too many' ? (
          <p role="alert" className="-mt-3 text-sm text-destructive">
            {range.reason}
          </p>
        ) : null}

        <Section title="5. Cheque Template">
          {!bank ? (
            <p className="text-sm text-muted-foreground">Select a bank first to load its cheque templates.</p>
          ) : (
            <>
              {templates.isError ? <ErrorLine message={templates.error.message} /> : null}
              {templates.isPending ? (
                <LoaderCircleIcon role="status" aria-label="Loading templates" className="size-6 animate-spin text-theme-600" />
              ) : templateList.length === 0 ? (
                templates.isSuccess ? (
                  <EmptyState
                    text="No cheque templates found for this bank."
                    hint="A chequebook prints on a template of its bank's cheque: make one from a photo or scan of a blank cheque."
                    action={onAddTemplate ? { label: 'Add template', onClick: () => onAddTemplate(bank) } : undefined}
                  />
                ) : null
              ) : (
                <ul className="flex flex-wrap gap-4">
                  {templateList.map((template, index) => (
                    <ChequebookTemplateCard
                      key={template.id}
                      template={template}
                      layout={layouts[index]!}
                      isSelected={template.id === templateId}
                      onSelect={() => setTemplateId(template.id)}
                    />
                  ))}
                </ul>
              )}
            </>
          )}
        </Section>

        <div className="flex flex-wrap items-center justify-end gap-2 border-t pt-4">
          {waitsFor.length > 0 ? (
            <p id="chequebook-save-waits" data-slot="chequebook-save-waits" className="mr-auto text-sm text-muted-foreground">
              {`Still needed: ${listInWords(waitsFor)}.`}
            </p>
          ) : null}
          {showBackActions ? (
            <Button type="button" variant="outline" onClick={onBack}>
              Cancel
            </Button>
          ) : null}
          <Button
            type="submit"
            disabled={!saveable}
            isLoading={isSaving}
            aria-describedby={waitsFor.length > 0 ? 'chequebook-save-waits' : undefined}
          >
            {mode === 'edit' ? 'Save chequebook' : 'Create chequebook'}
          </Button>
        </div>
      </form>
      {banks.isError ? <ErrorLine message={banks.error.message} /> : null}
    </div>
  );
}
