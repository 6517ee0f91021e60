// The job table with the job page's own state and nothing else around it,
// for the table's browser tests and its benchmark page.
import type { ChequeJob, ChequeTemplate, Payee, PayeeInput } from '@/data';
import { ChequeJobTable } from '../ChequeJobTable';
import { hasVisibleField } from '@/inputs/hasVisibleField';
import { useChequeJobState } from '../useChequeJobState';

const noop = () => {};

export interface JobTableHarnessProps {
  job: Partial<ChequeJob>;
  template: ChequeTemplate;
  /** Stable, as the app root's are: a new list or callback per render draws every row again. */
  payees: readonly Payee[];
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  today?: string;
}

export function JobTableHarness({ job, template, payees, onSavePayee, today = '01/04/2026' }: JobTableHarnessProps) {
  const state = useChequeJobState({ template, effective: template, initialJob: job as ChequeJob, today });
  return (
    <ChequeJobTable
      template={template}
      cheques={state.cheques}
      payees={payees}
      decimalPlaces={state.values.decimalPlaces}
      printedChequeIds={state.values.printedChequeIds}
      chequePrintableFieldVisibility={state.values.chequePrintableFieldVisibility}
      hasCrossingField={hasVisibleField(template, 'crossing')}
      hasMemoField={hasVisibleField(template, 'memo')}
      onSavePayee={onSavePayee}
      {...state.chequeActions}
      onPrintCheque={noop}
      onReprintCheque={noop}
    />
  );
}
