// The root has no router: a view id and the selections that carry the user
// from one view to the next. Each move is a pure function of the previous
// selection, so the clearing rules live in one place.

import type { AppType, Bank, ChequeJob, Chequebook, ChequeTemplate, GeneralCheque } from '@/data';

export type ViewId =
  | 'create-cheque-job'
  | 'saved-cheque-jobs'
  | 'your-chequebooks'
  | 'general-cheque-entry'
  | 'saved-general-cheques'
  | 'saved-general-cheques-reconciliation'
  | 'cheque-templates-banks'
  | 'payment-vouchers'
  | 'payees'
  | 'settings';

export interface Selection {
  activeView: ViewId | (string & {});
  bank: Bank | null;
  template: ChequeTemplate | null;
  reopenedJob: ChequeJob | null;
  chequebook: Chequebook | null;
  reopenedCheque: GeneralCheque | null;
}

export function startViewFor(appType: AppType | string | undefined | null): ViewId {
  return appType === 'GENERAL' ? 'your-chequebooks' : 'create-cheque-job';
}

export function startSelection(appType?: AppType | string | null): Selection {
  return {
    activeView: startViewFor(appType),
    bank: null,
    template: null,
    reopenedJob: null,
    chequebook: null,
    reopenedCheque: null,
  };
}

export function navigateTo(selection: Selection, view: string): Selection {
  const next: Selection = { ...selection, activeView: view };
  if (view !== 'create-cheque-job') Object.assign(next, { bank: null, template: null, reopenedJob: null });
  if (view !== 'general-cheque-entry') Object.assign(next, { chequebook: null, reopenedCheque: null });
  return next;
}

export function selectBank(selection: Selection, bank: Bank): Selection {
  return { ...selection, reopenedJob: null, bank };
}

export function selectTemplate(selection: Selection, template: ChequeTemplate): Selection {
  return { ...selection, reopenedJob: null, template };
}

/**
 * From a bank without templates in the print flow to making its first
 * template: the bank goes along, so that coming back to printing finds it
 * chosen.
 */
export function addTemplateForBank(selection: Selection, bank: Bank): Selection {
  return { ...navigateTo(selection, 'cheque-templates-banks'), bank };
}

export function stepBackInPrintFlow(selection: Selection): Selection {
  return selection.template
    ? { ...selection, template: null, reopenedJob: null }
    : { ...selection, bank: null, reopenedJob: null };
}

export function backToSavedJobs(selection: Selection): Selection {
  return { ...selection, activeView: 'saved-cheque-jobs', bank: null, template: null, reopenedJob: null };
}

export function openSavedJob(selection: Selection, job: ChequeJob): Selection {
  return { ...selection, reopenedJob: job, bank: job.bank, template: job.template, activeView: 'create-cheque-job' };
}

export function openSavedCheque(selection: Selection, cheque: GeneralCheque): Selection {
  const source = cheque as GeneralCheque & { bank?: Bank; template?: ChequeTemplate };
  const chequebook = {
    id: cheque.chequebookId,
    bank: source.bank,
    template: source.template,
    startingChequeNumber: null,
    endingChequeNumber: null,
  } as unknown as Chequebook;
  return { ...selection, reopenedJob: null, reopenedCheque: cheque, chequebook, activeView: 'general-cheque-entry' };
}

export function openChequebook(selection: Selection, chequebook: Chequebook): Selection {
  return { ...selection, reopenedJob: null, reopenedCheque: null, chequebook, activeView: 'general-cheque-entry' };
}

/** Back from a reopened cheque goes to the directory, whichever register it came from. */
export function leaveGeneralChequeEntry(selection: Selection): Selection {
  const activeView = selection.reopenedCheque ? 'saved-general-cheques' : 'your-chequebooks';
  return { ...selection, chequebook: null, reopenedCheque: null, activeView };
}
