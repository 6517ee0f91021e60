import { chequeImportColumnGuide } from '@/spreadsheets/chequeImportColumns';
import type { ChequeImportResult } from '@/spreadsheets/chequeImportTypes';
import { downloadSampleImportFile } from '@/spreadsheets/downloadSampleImportFile';
import { readChequeImportFile } from './readChequeImportFile';
import { SpreadsheetImportDialog } from '@/spreadsheets/SpreadsheetImportDialog';

export interface ChequeImportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The job's decimal places, for files that do not state their own. */
  decimalPlaces: number;
  /** The job's currency, whose minor unit a refused amount names. */
  currencyCode?: string;
  onImport: (result: ChequeImportResult) => void;
}

/** "Import Cheques": a spreadsheet of cheques into the job. */
export function ChequeImportDialog({ open, onOpenChange, decimalPlaces, currencyCode, onImport }: ChequeImportDialogProps) {
  return (
    <SpreadsheetImportDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Import Cheques"
      description="Importing will overwrite the current job. Supported files: CSV, TSV, XLSX, XLS, XLSM, ODS."
      fileInputId="cheque-import-file"
      columnGuide={chequeImportColumnGuide}
      read={(file) => readChequeImportFile(file, decimalPlaces, currencyCode)}
      countLabel="Cheques"
      countOf={(data) => data.chequeCount}
      downloadSample={downloadSampleImportFile}
      onImport={onImport}
    />
  );
}
