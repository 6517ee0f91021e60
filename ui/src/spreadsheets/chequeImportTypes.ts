// What reading and checking a spreadsheet of cheques yields.

import type { ChequeImportResult } from './chequeImportResult';

export type { ChequeImportResult, ImportedCheque } from './chequeImportResult';

/** A file's outcome: every error found, and the data only when there is none. */
export interface ImportOutcome<T> {
  fileName: string;
  errors: string[];
  data: T | null;
}

export type ChequeImportOutcome = ImportOutcome<ChequeImportResult>;
