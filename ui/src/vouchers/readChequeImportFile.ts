import type { ChequeImportOutcome } from '@/spreadsheets/chequeImportTypes';
import { MAX_IMPORT_ROWS, parseChequeImport } from '@/spreadsheets/parseChequeImport';
import { CHEQUE_LIST_SIZE_LIMIT, readFailure } from '@/spreadsheets/importFiles';

/** Reads and checks a chosen file for a job of these decimal places and currency; never rejects. */
export async function readChequeImportFile(file: File, decimalPlaces: number, currencyCode?: string): Promise<ChequeImportOutcome> {
  try {
    const { readFirstPopulatedSheet } = await import('@/spreadsheets/readFirstPopulatedSheet');
    return await readFirstPopulatedSheet(
      file,
      (sheet) => parseChequeImport(sheet.fileName, sheet.sheetName, sheet.rows, decimalPlaces, currencyCode),
      CHEQUE_LIST_SIZE_LIMIT,
      MAX_IMPORT_ROWS,
    );
  } catch (error) {
    return readFailure(file.name, error);
  }
}
