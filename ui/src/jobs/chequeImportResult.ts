// What a spreadsheet import of cheques hands to the job page.

export interface ImportedCheque {
  /** "DD/MM/YYYY". */
  date: string;
  /** Formatted at the job's decimal places, e.g. "1,250.00". */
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
