// Payment vouchers and their register, the spreadsheet import of a cheque
// list, and backside printing: what the cheque job page and the app root use.
export { PaymentVoucherDialog, type PaymentVoucherDialogProps } from './PaymentVoucherDialog';
export { PaymentVoucherSheets, type PaymentVoucherSheetsProps } from './PaymentVoucherSheets';
export { SavedPaymentVouchersScreen } from './SavedPaymentVouchersScreen';
export { readFirstPopulatedSheet, type RowParser } from './readFirstPopulatedSheet';
export type { ChequeImportOutcome, ChequeImportResult, ImportedCheque, ImportOutcome } from './chequeImportTypes';
export type { PopulatedSheet, SheetRow } from './sheetRows';
export { ChequeImportDialog, type ChequeImportDialogProps } from './ChequeImportDialog';
export { BacksidePrintScreen, type BacksidePrintScreenProps } from './BacksidePrintScreen';
