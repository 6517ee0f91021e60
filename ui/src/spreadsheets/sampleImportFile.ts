// The sample cheque list the import dialog offers for download.

export const SAMPLE_FILE_NAME = 'cheque-import-sample-template.csv';
export const SAMPLE_FILE_TYPE = 'text/csv;charset=utf-8';

const SAMPLE_ROWS: readonly (readonly string[])[] = [
  ['Date', 'Amount', 'Payee', 'Memo', 'Crossing', 'Voucher No', 'Customer', 'Unit', 'Contact No', 'Property Ref', 'Currency', 'Decimal Places'],
  ['15/05/2026', '1250.00', 'Sample Tenant', 'May rent', 'A/C Payee', 'PV-1001', 'Sample Tenant', 'A-102', '+971500000000', 'Marina Tower', 'AED', '2'],
  ['15/06/2026', '1250.00', 'Sample Tenant', 'June rent', 'A/C Payee', '', '', '', '', '', '', ''],
];

const quoted = (cell: string) => `"${cell.replace(/"/g, '""')}"`;

/** Every cell in double quotes, commas between cells, a line feed between lines and none after the last. */
export function csvText(rows: readonly (readonly string[])[]): string {
  return rows.map((row) => row.map(quoted).join(',')).join('\n');
}

export function sampleImportCsv(): string {
  return csvText(SAMPLE_ROWS);
}
