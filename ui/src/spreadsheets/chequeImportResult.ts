// What a spreadsheet import of cheques hands to the job page.

import type { ChequeJob } from '@/data';

export interface ImportedCheque {
  /** "DD/MM/YYYY". */
  date: string;
  /** Formatted at the job's decimal places, e.g. "1,250.00". */
  amount: string;
  payee: string;
  crossing: string;
  memo: string;
}

/** The job details come from the first row, trimmed, empty when their column is absent. */
export interface ChequeImportResult extends Pick<ChequeJob, 'voucherNo' | 'customer' | 'unit' | 'contactNo' | 'propertyRef' | 'memo'> {
  sheetName: string;
  chequeCount: number;
  currencyCode: string | null;
  decimalPlaces: number | null;
  cheques: ImportedCheque[];
}
