import { describe, expect, it } from 'vitest';
import { estimateTextWidth } from '@/engine/measure';
import type { TemplateField } from '@/engine/types';
import { a4PreviewLayout, previewFieldDrawings } from './a4PagePreviewLayout';
import { centringOffsets, chequeSizeLabel, millimetreInputValue, printGeometryError } from './printGeometry';
import type { ProcessedChequeImage } from './processedChequeImage';

const image: ProcessedChequeImage = { url: 'blob:corrected', width: 560, height: 238 };

describe('print geometry', () => {
  it.each([
    [{ chequeWidthMm: 148.17, chequeHeightMm: 62.97 }, '148.2 × 63.0 mm', { offsetLeftMm: 30.92, offsetTopMm: 117.02 }],
    [{ chequeWidthMm: 203.2, chequeHeightMm: 84.67 }, '203.2 × 84.7 mm', { offsetLeftMm: 3.4, offsetTopMm: 106.17 }],
    [{ chequeWidthMm: 250, chequeHeightMm: 300 }, '250.0 × 300.0 mm', { offsetLeftMm: 0, offsetTopMm: 0 }],
  ])('%o is labelled %s and centred at %o on A4', (geometry, label, offsets) => {
    expect(chequeSizeLabel(geometry)).toBe(label);
    expect(centringOffsets(geometry)).toEqual(offsets);
  });

  it.each([
    ['0', 0],
    ['', 0],
    ['  ', 0],
    ['-5', 0],
    ['abc', 0],
    ['148.175', 148.175],
    ['1000', 1000],
    ['1500', 1000],
    ['1e9', 1000],
  ])('the millimetre input "%s" hands on %d', (text, value) => {
    expect(millimetreInputValue(text)).toBe(value);
  });

  it.each([
    [{ chequeWidthMm: 148.17, chequeHeightMm: 62.97 }, null],
    [{ chequeWidthMm: 0, chequeHeightMm: 62.97 }, 'Enter the cheque width and height in millimetres.'],
    [{ chequeWidthMm: 148.17, chequeHeightMm: -1 }, 'Enter the cheque width and height in millimetres.'],
    [{ chequeWidthMm: Number.NaN, chequeHeightMm: 50 }, 'Enter the cheque width and height in millimetres.'],
  ])('%o may be saved unless: %s', (geometry, message) => {
    expect(printGeometryError(geometry)).toBe(message);
  });
});

describe('the A4 page preview', () => {
  it('draws a 148.17 × 62.97 mm cheque 383.8 × 163.1 px at the top-left of a 544 px page', () => {
    const layout = a4PreviewLayout(900, { chequeWidthMm: 148.17, chequeHeightMm: 62.97 }, image);
    expect(layout.pxPerMm).toBe(544 / 210);
    expect([layout.pageWidthPx, Number(layout.pageHeightPx.toFixed(1))]).toEqual([544, 769.4]);
    expect([layout.chequeWidthPx.toFixed(1), layout.chequeHeightPx.toFixed(1)]).toEqual(['383.8', '163.1']);
    expect([layout.stageWidthPx, layout.stageHeightPx]).toEqual([layout.chequeWidthPx, layout.chequeHeightPx]);
  });

  it('a box narrower than the page scales the page down to it', () => {
    expect(a4PreviewLayout(420, { chequeWidthMm: 100, chequeHeightMm: 50 }, image).chequeWidthPx).toBe(200);
  });

  it('falls back to the size the image stands for where a millimetre value is 0', () => {
    const layout = a4PreviewLayout(544, { chequeWidthMm: 0, chequeHeightMm: 70 }, image);
    expect([layout.chequeWidthMm, layout.chequeHeightMm]).toEqual([148.17, 70]);
  });

  it('a cheque larger than the page is cut off at the page box, and the stage is no larger', () => {
    const layout = a4PreviewLayout(544, { chequeWidthMm: 1000, chequeHeightMm: 1000 }, image);
    expect(layout.chequeWidthPx).toBeCloseTo(2590.48, 2);
    expect([layout.stageWidthPx, layout.stageHeightPx]).toEqual([layout.pageWidthPx, layout.pageHeightPx]);
  });

  const field = (key: string, x: number, y: number, width: number, height: number): TemplateField => ({
    key,
    label: key,
    x,
    y,
    width,
    height,
    visible: true,
  });

  it('places each text by the engine’s text box at the preview’s scale, and bars only a crossing with text', () => {
    const drawings = previewFieldDrawings({
      fields: [field('payee', 0.18, 0.28, 0.55, 0.1), field('crossing', 0.08, 0.08, 0.28, 0.08), field('memo', 0.1, 0.58, 0.35, 0.08)],
      previewValues: { payee: 'Payee Name', crossing: 'A/C Payee' },
      chequeWidthPx: 280,
      chequeHeightPx: 119,
      imageWidth: 560,
      fontSize: 18,
      measure: estimateTextWidth,
    });
    const [payee, crossing, memo] = drawings;
    // Scale 0.5: 18 pt is 12 px; inset 5 px; centred in a box 11.9 px high, but never above 3 px from its top.
    expect(payee).toMatchObject({ text: 'Payee Name', x: 50.4 + 5, width: 154 - 10, fontSizePx: 12 });
    expect(payee.y).toBeCloseTo(33.32 + 3, 9);
    expect(memo.text).toBe('');
    expect(memo.bars).toEqual([]);
    // pad max(3, 3); thickness max(min(1.14, 4), 1.5); measured 9 × 12 × 0.58 = 62.64. The text starts
    // 3 px into the 9.52 px box and its ink ends 13.14 px below that (the face's deepest descender):
    // the lower bar clears it by 0.12 em, 1.44 px, below the box.
    const rounded = crossing.bars.map((bar) => Object.fromEntries(Object.entries(bar).map(([k, v]) => [k, Number(v.toFixed(6))])));
    expect(rounded).toEqual([
      { x: 24.4, y: 9.52, width: 68.64, height: 1.5 },
      { x: 24.4, y: 9.52 + 3 + 13.14 + 1.44, width: 68.64, height: 1.5 },
    ]);
  });

  it('a crossing whose text is blank draws no bars', () => {
    const [crossing] = previewFieldDrawings({
      fields: [field('crossing', 0.08, 0.08, 0.28, 0.08)],
      previewValues: { crossing: '   ' },
      chequeWidthPx: 280,
      chequeHeightPx: 119,
      imageWidth: 560,
      fontSize: 18,
      measure: estimateTextWidth,
    });
    expect(crossing.bars).toEqual([]);
  });
});
