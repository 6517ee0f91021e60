// Which rows of a long job table are drawn: only those near the window,
// from fixed row heights, so a job of 500 cheques opens and types at once.

export const ROW_HEIGHT_PX = 48;
/** The preview is 400 px tall in a cell with 12 px above and below. */
export const PREVIEW_ROW_HEIGHT_PX = 424;
/** A row with a note under a field (a text too long for its box) is this much taller: three lines of small type. */
export const NOTE_HEIGHT_PX = 56;
/** Rows drawn beyond each edge of the window: each costs a few milliseconds to draw. */
export const OVERSCAN_ROWS = 4;

/** A cheque's own row, without its preview. */
export function chequeRowHeight(noted: boolean): number {
  return ROW_HEIGHT_PX + (noted ? NOTE_HEIGHT_PX : 0);
}

/** Row i starts at offsets[i]; offsets[n] is the height of all rows. */
export function rowOffsets(rowCount: number, previewOpen: (index: number) => boolean, noted: (index: number) => boolean = () => false): number[] {
  const offsets = new Array<number>(rowCount + 1);
  offsets[0] = 0;
  for (let index = 0; index < rowCount; index += 1) {
    offsets[index + 1] = offsets[index]! + chequeRowHeight(noted(index)) + (previewOpen(index) ? PREVIEW_ROW_HEIGHT_PX : 0);
  }
  return offsets;
}

/** The first row whose bottom lies below y. */
function rowAt(offsets: readonly number[], y: number): number {
  let low = 0;
  let high = offsets.length - 2;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (offsets[middle + 1]! <= y) low = middle + 1;
    else high = middle;
  }
  return Math.max(0, low);
}

/**
 * The rows [start, end) to draw when the window shows the table's pixels
 * from `visibleTop` to `visibleBottom` (relative to the first row's top).
 */
export function visibleRowRange(offsets: readonly number[], visibleTop: number, visibleBottom: number): { start: number; end: number } {
  const count = offsets.length - 1;
  if (count <= 0) return { start: 0, end: 0 };
  const top = Math.max(0, visibleTop);
  const bottom = Math.max(top, visibleBottom);
  if (top >= offsets[count]!) return { start: Math.max(0, count - OVERSCAN_ROWS), end: count };
  const first = rowAt(offsets, top);
  const last = rowAt(offsets, bottom);
  return { start: Math.max(0, first - OVERSCAN_ROWS), end: Math.min(count, last + 1 + OVERSCAN_ROWS) };
}
