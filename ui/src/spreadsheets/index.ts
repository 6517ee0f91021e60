// Reading a spreadsheet's first populated sheet, the rules for its dates,
// amounts and columns, the sample file, and the import dialog both imports
// (a job's cheque list, a general cheque's payment details) are built on.
// Used by the vouchers and general cheques screens; imports nothing from them.
export * from './SpreadsheetImportDialog';
export * from './chequeImportColumns';
export * from './chequeImportResult';
export * from './chequeImportTypes';
export * from './downloadSampleImportFile';
export * from './importValues';
export * from './parseChequeImport';
export * from './readFirstPopulatedSheet';
export * from './sampleImportFile';
export * from './sheetRows';
