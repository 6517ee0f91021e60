import type { SheetRow } from './sheetRows';

/** Rows under a header row, numbered from 2 unless a row says its own number. */
export function testSheet(headers: string[], ...rows: (unknown[] | { at: number; cells: unknown[] })[]): SheetRow[] {
  return rows.map((row, index) => {
    const { at, cells } = Array.isArray(row) ? { at: index + 2, cells: row } : row;
    return { rowNumber: at, values: new Map(headers.map((header, column) => [header, cells[column] ?? ''])) };
  });
}
