// The shell's main region: one screen per view id, with the properties and
// callbacks the root hands each. Any other view id leaves the region empty.

import type { AccountRecord, Bank, ChequeJob, Chequebook, ChequeTemplate, GeneralCheque, Payee, PayeeInput } from '@/data';
import type { Selection } from './navigation';
import { BankPicker, TemplatePicker, TemplatesAndBanksScreen } from '@/banks';
import { ChequeJobPage, SavedChequeJobsScreen } from '@/jobs';
import { ChequeRegister } from '@/general/ChequeRegister';
import { ChequebooksScreen } from '@/general/ChequebooksScreen';
import { GeneralChequeEntry } from '@/general/GeneralChequeEntry';
import { PayeesDirectory } from '@/payees/PayeesDirectory';
import { SettingsScreen } from '@/settings';
import { SavedPaymentVouchersScreen } from '@/vouchers';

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

export function ActiveView({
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
