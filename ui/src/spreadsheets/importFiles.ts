// What a spreadsheet import accepts and how its failures read, apart from the
// reader itself so that a dialog shows and checks a file's type without
// loading the spreadsheet library.

import type { ImportOutcome } from './chequeImportTypes';

export const SPREADSHEET_EXTENSIONS = ['.csv', '.tsv', '.xlsx', '.xls', '.xlsm', '.ods'] as const;
export const SPREADSHEET_ACCEPT = SPREADSHEET_EXTENSIONS.join(',');
export const UNSUPPORTED_FILE = 'Unsupported file type. Choose a CSV, TSV, XLSX, XLS, XLSM or ODS file.';
export const MAX_IMPORT_FILE_BYTES = 5 * 1024 * 1024;
export const FILE_TOO_LARGE = 'The file is larger than 5 MB.';
export const NO_POPULATED_SHEET = 'No populated worksheet was found in the selected file.';
export const READ_FAILED = 'Failed to read the selected file.';

/** The largest file an import reads, and what it says of a larger one. */
export interface FileSizeLimit {
  maxBytes: number;
  tooLarge: string;
}

export const CHEQUE_LIST_SIZE_LIMIT: FileSizeLimit = { maxBytes: MAX_IMPORT_FILE_BYTES, tooLarge: FILE_TOO_LARGE };

export function failedOutcome<T>(fileName: string, message: string): ImportOutcome<T> {
  return { fileName, errors: [message], data: null };
}

/** The outcome of a read that threw: the error's own message, else the fixed one. */
export function readFailure<T>(fileName: string, error: unknown): ImportOutcome<T> {
  const message = error instanceof Error && error.message !== '' ? error.message : READ_FAILED;
  return failedOutcome(fileName, message);
}
