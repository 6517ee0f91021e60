// The shell's main region: one screen per view id, with the properties and
// callbacks the root hands each. Any other view id leaves the region empty.
//
// Each screen area is its own script, fetched the first time one of its
// screens shows (the loading card stands in meanwhile): parsing every screen
// before the first picture cost about a fifth of the start.

import { Suspense } from 'react';
import type { AccountRecord, Bank, ChequeJob, Chequebook, ChequeTemplate, GeneralCheque, Payee, PayeeInput } from '@/data';
import { LoadingScreen } from '@/kit/loading-screen';
import { lazyScreen } from '@/kit/lazy-screen';
import type { Selection } from './navigation';

const banks = () => import('@/banks');
const jobs = () => import('@/jobs');
const general = () => import('./generalScreens');
const vouchers = () => import('@/vouchers');
const BankPicker = lazyScreen(banks, 'BankPicker');
const TemplatePicker = lazyScreen(banks, 'TemplatePicker');
const TemplatesAndBanksScreen = lazyScreen(banks, 'TemplatesAndBanksScreen');
const ChequeJobPage = lazyScreen(jobs, 'ChequeJobPage');
const SavedChequeJobsScreen = lazyScreen(jobs, 'SavedChequeJobsScreen');
const ChequeRegister = lazyScreen(general, 'ChequeRegister');
const ChequebooksScreen = lazyScreen(general, 'ChequebooksScreen');
const GeneralChequeEntry = lazyScreen(general, 'GeneralChequeEntry');
const PayeesDirectory = lazyScreen(() => import('@/payees/PayeesDirectory'), 'PayeesDirectory');
const SettingsScreen = lazyScreen(() => import('@/settings/SettingsScreen'), 'SettingsScreen');
const SavedPaymentVouchersScreen = lazyScreen(vouchers, 'SavedPaymentVouchersScreen');

export interface ViewActions {
  selectBank: (bank: Bank) => void;
  selectTemplate: (template: ChequeTemplate) => void;
  addTemplateForBank: (bank: Bank) => void;
  stepBackInPrintFlow: () => void;
  backToSavedJobs: () => void;
  openSavedJob: (job: ChequeJob) => void;
  openChequebook: (chequebook: Chequebook) => void;
  leaveGeneralChequeEntry: () => void;
  openSavedCheque: (cheque: GeneralCheque) => void;
  addPayee: (input: PayeeInput) => Promise<boolean>;
  editPayee: (payeeId: string, input: PayeeInput) => Promise<boolean>;
  removePayee: (payeeId: string) => Promise<void>;
  logOut: () => void;
  updateAccountRecord: (record: unknown) => void;
}

export function ActiveView(props: { selection: Selection; account: AccountRecord; payees: Payee[]; actions: ViewActions }) {
  return (
    <Suspense fallback={<LoadingScreen />}>
      <ActiveScreen {...props} />
    </Suspense>
  );
}

function ActiveScreen({
  selection,
  account,
  payees,
  actions,
}: {
  selection: Selection;
  account: AccountRecord;
  payees: Payee[];
  actions: ViewActions;
}) {
  const { activeView, bank, template, reopenedJob, chequebook, reopenedCheque } = selection;
  switch (activeView) {
    case 'create-cheque-job':
      if (!bank) return <BankPicker onSelectBank={actions.selectBank} />;
      if (!template) {
        return (
          <TemplatePicker
            bank={bank}
            onSelectTemplate={actions.selectTemplate}
            onBack={actions.stepBackInPrintFlow}
            onAddTemplate={actions.addTemplateForBank}
          />
        );
      }
      return (
        <ChequeJobPage
          key={reopenedJob?.id ?? `${bank.id}:${template.id}`}
          bank={bank}
          template={template}
          registration={account}
          payees={payees}
          onSavePayee={actions.addPayee}
          initialJob={reopenedJob}
          onBack={reopenedJob ? actions.backToSavedJobs : actions.stepBackInPrintFlow}
          backLabel={reopenedJob ? 'Saved Jobs' : 'Templates'}
        />
      );
    case 'saved-cheque-jobs':
      return <SavedChequeJobsScreen onOpenJob={actions.openSavedJob} />;
    case 'your-chequebooks':
      return <ChequebooksScreen onOpenChequebook={actions.openChequebook} onAddTemplate={actions.addTemplateForBank} />;
    case 'general-cheque-entry':
      if (!chequebook) return null;
      return (
        <GeneralChequeEntry
          chequebook={chequebook}
          registration={account}
          payees={payees}
          initialCheque={reopenedCheque}
          onSavePayee={actions.addPayee}
          onBack={actions.leaveGeneralChequeEntry}
        />
      );
    case 'saved-general-cheques':
      return <ChequeRegister key="directory" mode="directory" onOpenCheque={actions.openSavedCheque} />;
    case 'saved-general-cheques-reconciliation':
      return <ChequeRegister key="reconciliation" mode="reconciliation" onOpenCheque={actions.openSavedCheque} />;
    case 'cheque-templates-banks':
      return <TemplatesAndBanksScreen key={bank?.id ?? ''} templateFor={bank} />;
    case 'payment-vouchers':
      return <SavedPaymentVouchersScreen registration={account} />;
    case 'payees':
      return (
        <PayeesDirectory
          payees={payees}
          onSavePayee={actions.addPayee}
          onEditPayee={actions.editPayee}
          onDeletePayee={actions.removePayee}
        />
      );
    case 'settings':
      return (
        <SettingsScreen
          key={`${String(account.accountId)}:${String(account.companyAddress)}:${String(account.companyLogoUrl)}`}
          registration={account}
          onLogout={actions.logOut}
          onRegistrationUpdated={actions.updateAccountRecord}
        />
      );
    default:
      return null;
  }
}
