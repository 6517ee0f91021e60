// The sample payment details file the import dialog offers for download.

import { downloadTextFile } from '@/spreadsheets/downloadSampleImportFile';
import { SAMPLE_FILE_TYPE, csvText } from '@/spreadsheets/sampleImportFile';

export const PAYMENT_DETAILS_SAMPLE_NAME = 'payment-details-import-sample-template.csv';

const SAMPLE_ROWS: readonly (readonly string[])[] = [
  ['Doc No', 'Date', 'Ref No', 'Description', 'Amount', 'Voucher No'],
  ['INV-1001', '15/05/2026', 'REF-9001', 'Office supplies', '1250.00', 'PV-1001'],
  ['INV-1002', '17/05/2026', 'REF-9002', 'Consulting fees', '820.50', ''],
];

export function paymentDetailsSampleCsv(): string {
  return csvText(SAMPLE_ROWS);
}

export function downloadPaymentDetailsSample(): void {
  downloadTextFile(PAYMENT_DETAILS_SAMPLE_NAME, SAMPLE_FILE_TYPE, paymentDetailsSampleCsv());
}
