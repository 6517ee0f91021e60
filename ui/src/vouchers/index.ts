// Payment vouchers and their register, the spreadsheet import of a cheque
// list, and backside printing: what the cheque job page and the app root use.
// The spreadsheet reader and import rules they share with general cheques
// live in `spreadsheets/`.
export { PaymentVoucherDialog, type PaymentVoucherDialogProps } from './PaymentVoucherDialog';
export { PaymentVoucherSheets, type PaymentVoucherSheetsProps } from './PaymentVoucherSheets';
export { SavedPaymentVouchersScreen } from './SavedPaymentVouchersScreen';
export { ChequeImportDialog, type ChequeImportDialogProps } from './ChequeImportDialog';
export { BacksidePrintScreen, type BacksidePrintScreenProps } from './BacksidePrintScreen';
