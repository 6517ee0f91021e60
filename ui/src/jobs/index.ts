// Cheque jobs: the job page with its composer and table, the saved jobs list,
// and the cheque inputs they share.
export { ChequeJobPage, type ChequeJobPageProps } from './ChequeJobPage';
export { SavedChequeJobsScreen } from './SavedChequeJobsScreen';
export { DateRangeFilter, type DateRangeFilterProps } from './DateRangeFilter';
export { CrossingSelect } from './CrossingSelect';
export { PayeePicker } from './PayeePicker';
export { AddPayeeDialog } from './AddPayeeDialog';
export { DatePickerPopover } from './DatePickerPopover';
export type { ChequeImportResult, ImportedCheque } from './chequeImportResult';
