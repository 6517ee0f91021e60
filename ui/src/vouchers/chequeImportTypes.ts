// What reading and checking a spreadsheet of cheques yields.

export interface ImportedCheque {
  /** "DD/MM/YYYY". */
  date: string;
  /** Formatted at the decimal places in use, e.g. "1,250.00". */
  amount: string;
  payee: string;
  crossing: string;
  memo: string;
}

export interface ChequeImportResult {
  sheetName: string;
  chequeCount: number;
  voucherNo: string;
  customer: string;
  unit: string;
  contactNo: string;
  propertyRef: string;
  memo: string;
  currencyCode: string | null;
  decimalPlaces: number | null;
  cheques: ImportedCheque[];
}

/** A file's outcome: every error found, and the data only when there is none. */
export interface ImportOutcome<T> {
  fileName: string;
  errors: string[];
  data: T | null;
}

export type ChequeImportOutcome = ImportOutcome<ChequeImportResult>;
