import { SpreadsheetImportDialog } from '@/spreadsheets/SpreadsheetImportDialog';
import { paymentDetailsColumnGuide, type PaymentDetailsImportResult } from './paymentDetailsImport';
import { downloadPaymentDetailsSample } from './paymentDetailsSample';
import { readPaymentDetailsFile } from './readPaymentDetailsFile';

export interface PaymentDetailsImportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The decimal places of the cheque's effective template. */
  decimalPlaces: number;
  /** The template's currency, whose minor unit a refused amount names. */
  currencyCode?: string;
  onImport: (result: PaymentDetailsImportResult) => void;
}

/** "Import Payment Details": a spreadsheet of payment details into the cheque's rows. */
export function PaymentDetailsImportDialog({ open, onOpenChange, decimalPlaces, currencyCode, onImport }: PaymentDetailsImportDialogProps) {
  return (
    <SpreadsheetImportDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Import Payment Details"
      description="Importing will replace the current payment detail rows. Supported files: CSV, TSV, XLSX, XLS, XLSM, ODS."
      fileInputId="payment-details-import-file"
      columnGuide={paymentDetailsColumnGuide}
      read={(file) => readPaymentDetailsFile(file, decimalPlaces, currencyCode)}
      countLabel="Payment rows"
      countOf={(data) => data.detailCount}
      downloadSample={downloadPaymentDetailsSample}
      onImport={onImport}
    />
  );
}
