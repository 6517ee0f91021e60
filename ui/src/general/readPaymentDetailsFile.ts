import { readFailure, type FileSizeLimit } from '@/spreadsheets/importFiles';
import { parsePaymentDetailsImport, type PaymentDetailsImportOutcome } from './paymentDetailsImport';

/** A payment details file is read whole into memory, workbook and all; 10 MiB keeps that bounded. */
export const PAYMENT_DETAILS_SIZE_LIMIT: FileSizeLimit = {
  maxBytes: 10 * 1024 * 1024,
  tooLarge: 'The selected file is too large to import.',
};

/** Reads and checks a chosen file at the cheque's decimal places and currency; never rejects. */
export async function readPaymentDetailsFile(file: File, decimalPlaces: number, currencyCode?: string): Promise<PaymentDetailsImportOutcome> {
  try {
    const { readFirstPopulatedSheet } = await import('@/spreadsheets/readFirstPopulatedSheet');
    return await readFirstPopulatedSheet(
      file,
      (sheet) => parsePaymentDetailsImport(sheet.fileName, sheet.sheetName, sheet.rows, decimalPlaces, currencyCode),
      PAYMENT_DETAILS_SIZE_LIMIT,
    );
  } catch (error) {
    return readFailure(file.name, error);
  }
}
