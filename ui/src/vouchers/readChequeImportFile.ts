import type { ChequeImportOutcome } from '@/spreadsheets/chequeImportTypes';
import { parseChequeImport } from '@/spreadsheets/parseChequeImport';
import { readFailure, readFirstPopulatedSheet } from '@/spreadsheets/readFirstPopulatedSheet';

/** Reads and checks a chosen file for a job of these decimal places; never rejects. */
export async function readChequeImportFile(file: File, decimalPlaces: number): Promise<ChequeImportOutcome> {
  try {
    return await readFirstPopulatedSheet(file, (sheet) =>
      parseChequeImport(sheet.fileName, sheet.sheetName, sheet.rows, decimalPlaces),
    );
  } catch (error) {
    return readFailure(file.name, error);
  }
}
