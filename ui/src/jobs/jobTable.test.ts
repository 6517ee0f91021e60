import { describe, expect, it } from 'vitest';
import { jobTableColumns, resizedColumnWidth } from './jobTableColumns';
import { NOTE_HEIGHT_PX, OVERSCAN_ROWS, PREVIEW_ROW_HEIGHT_PX, ROW_HEIGHT_PX, rowOffsets, visibleRowRange } from './jobTableRows';

describe('job table columns', () => {
  it.each([
    [true, true, ['payee', 'date', 'crossing', 'memo', 'amount', 'amountWords']],
    [false, true, ['payee', 'date', 'memo', 'amount', 'amountWords']],
    [false, false, ['payee', 'date', 'amount', 'amountWords']],
  ])('crossing %s, memo %s: %j', (crossing, memo, keys) => {
    expect(jobTableColumns(crossing, memo).map((c) => c.key)).toEqual(keys);
  });

  it.each([
    ['payee', 208, 300, 100, 192],
    ['payee', 208, 300, 1300, 1208],
    ['amountWords', 352, 500, 480, 332],
    ['amountWords', 352, 500, 400, 320],
    ['date', 140, 10, 12, 142],
  ] as const)('%s from %d px, dragged from x %d to %d: %d px', (key, width, from, to, expected) => {
    expect(resizedColumnWidth(key, width, from, to)).toBe(expected);
  });
});

describe('drawn rows', () => {
  const offsets = rowOffsets(500, (index) => index === 2);

  it('adds the preview row’s height under an open cheque', () => {
    expect(offsets.slice(0, 5)).toEqual([0, 48, 96, 96 + ROW_HEIGHT_PX + PREVIEW_ROW_HEIGHT_PX, 568 + 48]);
    expect(offsets[500]).toBe(500 * ROW_HEIGHT_PX + PREVIEW_ROW_HEIGHT_PX);
  });

  it('adds a note’s height to the rows that carry one, so the rows below are drawn where they stand', () => {
    const noted = rowOffsets(500, (index) => index === 2, (index) => index % 2 === 1);
    expect(noted.slice(0, 4)).toEqual([0, 48, 48 + 48 + NOTE_HEIGHT_PX, 96 + NOTE_HEIGHT_PX + 48 + PREVIEW_ROW_HEIGHT_PX]);
    expect(noted[500]).toBe(500 * ROW_HEIGHT_PX + 250 * NOTE_HEIGHT_PX + PREVIEW_ROW_HEIGHT_PX);
  });

  it.each([
    ['the top of the table in an 800 px window', 0, 800, 0, 8 + OVERSCAN_ROWS],
    ['a window scrolled into the middle', 10_000, 10_800, 199 - OVERSCAN_ROWS, 217 + OVERSCAN_ROWS],
    ['a window below the table', 90_000, 90_800, 500 - OVERSCAN_ROWS, 500],
    ['a window above the table', -2_000, -1_200, 0, 1 + OVERSCAN_ROWS],
  ])('%s', (_name, top, bottom, start, end) => {
    expect(visibleRowRange(offsets, top, bottom)).toEqual({ start, end });
  });

  it('an empty table draws nothing', () => {
    expect(visibleRowRange(rowOffsets(0, () => false), 0, 800)).toEqual({ start: 0, end: 0 });
  });
});
