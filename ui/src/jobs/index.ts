// Cheque jobs: the job page with its composer and table, and the saved jobs
// list; the inputs they share with other screens live in `inputs/`. The job
// page opens two other areas' screens on purpose: the studio's template
// override editor (`TemplateOverrideEditor`, `useTemplateOverride`) and the
// vouchers' dialogs (`PaymentVoucherDialog`, `ChequeImportDialog`,
// `BacksidePrintScreen`, `useVoucherPrinting`).
export { ChequeJobPage, type ChequeJobPageProps } from './ChequeJobPage';
export { SavedChequeJobsScreen } from './SavedChequeJobsScreen';
