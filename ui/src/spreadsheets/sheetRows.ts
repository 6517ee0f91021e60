// A worksheet's data rows as the imports read them.

export interface SheetRow {
  /** The row's number in the spreadsheet (the header row is usually 1). */
  rowNumber: number;
  /** Every header of the sheet, in column order, with this row's value; an empty cell is "". */
  values: ReadonlyMap<string, unknown>;
}

export interface PopulatedSheet {
  fileName: string;
  sheetName: string;
  /** The populated rows below the header, in order. */
  rows: SheetRow[];
}
