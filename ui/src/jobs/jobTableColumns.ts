// The job table's data columns: which exist, their print-switch keys, and
// the widths a drag on a column's edge gives.

export type JobTableColumnKey = 'payee' | 'date' | 'crossing' | 'memo' | 'amount' | 'amountWords';

export interface JobTableColumn {
  key: JobTableColumnKey;
  title: string;
  switchKeys: readonly string[];
}

export const NUMBER_COLUMN_WIDTH_PX = 44;
export const ACTIONS_COLUMN_WIDTH_PX = 176;

export const jobTableColumnWidths: Readonly<Record<JobTableColumnKey, number>> = {
  payee: 208,
  date: 140,
  crossing: 192,
  memo: 192,
  amount: 140,
  amountWords: 352,
};

export const jobTableMinColumnWidths: Readonly<Record<JobTableColumnKey, number>> = {
  payee: 192,
  date: 132,
  crossing: 168,
  memo: 168,
  amount: 132,
  amountWords: 320,
};

const allColumns: readonly JobTableColumn[] = [
  { key: 'payee', title: 'Payee', switchKeys: ['payee', 'payee_line_2'] },
  { key: 'date', title: 'Date', switchKeys: ['date'] },
  { key: 'crossing', title: 'Crossing', switchKeys: ['crossing'] },
  { key: 'memo', title: 'Memo', switchKeys: ['memo'] },
  { key: 'amount', title: 'Amount', switchKeys: ['amount_numbers'] },
  { key: 'amountWords', title: 'Amount in words', switchKeys: ['amount_words_line_1', 'amount_words_line_2'] },
];

/** The data columns in order; crossing and memo only when the template prints them. */
export function jobTableColumns(hasCrossingField: boolean, hasMemoField: boolean): JobTableColumn[] {
  return allColumns.filter(
    (column) => (column.key !== 'crossing' || hasCrossingField) && (column.key !== 'memo' || hasMemoField),
  );
}

/** A column's width while its edge is dragged: never below its minimum, without a maximum. */
export function resizedColumnWidth(key: JobTableColumnKey, startWidth: number, startX: number, pointerX: number): number {
  return Math.max(jobTableMinColumnWidths[key], startWidth + pointerX - startX);
}
