import { describe, expect, it } from 'vitest';
import { alignmentOffset, computeChequeGeometry, computePrintLayout, fieldFontSizePt, fieldTextBox } from './geometry';
import type { PrintPreferences } from './types';
import { pixelsToMillimetres, pointsToPixels } from './units';

const cheque200x90 = { imageWidth: 1000, imageHeight: 450, chequeWidthMm: 200, chequeHeightMm: 90 };
const prefs = (orientation: PrintPreferences['orientation'], alignment: PrintPreferences['alignment']): PrintPreferences => ({
  orientation,
  alignment,
  flipHorizontal: false,
  flipVertical: false,
});

describe('units', () => {
  it('converts points to pixels and pixels to millimetres at 96 pixels per inch', () => {
    expect(pointsToPixels(12)).toBe(16);
    expect(pixelsToMillimetres(945)).toBe(250.03);
    expect(pixelsToMillimetres(96)).toBe(25.4);
  });

  it.each([
    [0, 0],
    [1, 0.26],
    [36, 9.53],
    [756, 200.03],
    [1600, 423.33],
    [2268, 600.08],
    [36.5, 9.66],
    [-36, -9.53],
  ])('gives %d px as %d mm, exact halves rounded up', (pixels, millimetres) => {
    expect(pixelsToMillimetres(pixels)).toBe(millimetres);
  });

  it('rounds every exact half from 0 to 3,000 px up, as integer arithmetic does', () => {
    // px × 2,540 / 96 is a half exactly when px × 2,540 mod 96 is 48.
    const halves = Array.from({ length: 3001 }, (_, px) => px).filter((px) => (px * 2540) % 96 === 48);
    expect(halves.length).toBeGreaterThan(38);
    for (const px of halves) expect(Math.round(pixelsToMillimetres(px) * 100)).toBe((px * 2540 + 48) / 96);
  });
});

describe('computeChequeGeometry', () => {
  it.each([
    ['a cheque without a width takes it from its image at 96 ppi', { imageWidth: 945, imageHeight: 400 }, { chequeWidthMm: 250.03, chequeHeightMm: 105.83 }],
    ['a 200 × 90 mm cheque is centred on A4', cheque200x90, { pageWidthMm: 210, pageHeightMm: 297, offsetLeftMm: 5, offsetTopMm: 103.5 }],
    ['a cheque wider than the page gets offset 0, never negative', { ...cheque200x90, chequeWidthMm: 250 }, { offsetLeftMm: 0 }],
    ['an offset of 0 is kept, not centred', { ...cheque200x90, offsetLeftMm: 0, offsetTopMm: -3 }, { offsetLeftMm: 0, offsetTopMm: -3 }],
    ['a width of 0 falls back to the image', { ...cheque200x90, chequeWidthMm: 0 }, { chequeWidthMm: 264.58 }],
    ['non-finite and non-numeric sizes fall back', { ...cheque200x90, pageWidthMm: Number.NaN, pageHeightMm: '300' as unknown as number }, { pageWidthMm: 210, pageHeightMm: 297 }],
    ['a page of its own is used', { ...cheque200x90, pageWidthMm: 216, pageHeightMm: 356 }, { offsetLeftMm: 8, offsetTopMm: 133 }],
  ])('%s', (_name, template, expected) => {
    expect(computeChequeGeometry(template)).toMatchObject(expected);
  });
});

describe('computePrintLayout', () => {
  it('without preferences keeps the template geometry unturned', () => {
    const layout = computePrintLayout({ ...cheque200x90, offsetLeftMm: 7, offsetTopMm: 9 }, null);
    expect(layout).toEqual({
      chequeWidthMm: 200, chequeHeightMm: 90, pageWidthMm: 210, pageHeightMm: 297, offsetLeftMm: 7, offsetTopMm: 9,
      contentWidthMm: 200, contentHeightMm: 90, rotationDeg: 0, flipHorizontal: false, flipVertical: false,
    });
  });

  it.each([
    ['portrait top-right', prefs('portrait', 'top-right'), { chequeWidthMm: 90, chequeHeightMm: 200, offsetLeftMm: 120, offsetTopMm: 0, rotationDeg: 90 }],
    ['portrait bottom-center', prefs('portrait', 'bottom-center'), { offsetLeftMm: 60, offsetTopMm: 97 }],
    ['landscape bottom-left ignores the template offsets', prefs('landscape', 'bottom-left'), { chequeWidthMm: 200, chequeHeightMm: 90, offsetLeftMm: 0, offsetTopMm: 207, rotationDeg: 0 }],
  ])('%s', (_name, preferences, expected) => {
    const layout = computePrintLayout({ ...cheque200x90, offsetLeftMm: 33, offsetTopMm: 44 }, preferences);
    expect(layout).toMatchObject({ ...expected, contentWidthMm: 200, contentHeightMm: 90, pageWidthMm: 210, pageHeightMm: 297 });
  });

  it('copies the flips from the preferences', () => {
    const layout = computePrintLayout(cheque200x90, { ...prefs('landscape', 'top-left'), flipHorizontal: true, flipVertical: true });
    expect([layout.flipHorizontal, layout.flipVertical]).toEqual([true, true]);
  });

  it.each([
    ['top-left', 'horizontal', 0], ['top-center', 'horizontal', 5.01], ['bottom-right', 'horizontal', 10.02],
    ['top-right', 'vertical', 0], ['bottom-center', 'vertical', 10.02], ['bottom-left', 'vertical', 10.02],
  ] as const)('alignmentOffset %s on the %s axis is %d', (alignment, axis, expected) => {
    expect(alignmentOffset(alignment, axis, 110.02, 100)).toBe(expected);
    expect(alignmentOffset(alignment, axis, 90, 100)).toBe(0);
  });
});

describe('fieldTextBox', () => {
  it.each([
    ['a 400 × 40 box at 12 pt', [12, 40, 400, 1], { fontSize: 16, x: 10, y: 11, width: 380 }],
    ['a box only 20 pixels tall starts the text 6 pixels down', [12, 20, 400, 1], { fontSize: 16, x: 10, y: 6, width: 380 }],
    ['a box 15 pixels wide leaves a text width of 1', [12, 40, 15, 1], { fontSize: 16, x: 10, y: 11, width: 1 }],
    ['the display scale multiplies every length', [12, 80, 800, 2], { fontSize: 32, x: 20, y: 22, width: 760 }],
  ] as const)('%s', (_name, [pt, height, width, scale], expected) => {
    expect(fieldTextBox(pt, height, width, scale)).toEqual(expected);
  });

  it('takes the field size when it is a number, else the template size', () => {
    expect(fieldFontSizePt({ fontSize: 9 }, 12)).toBe(9);
    expect(fieldFontSizePt({}, 12)).toBe(12);
    expect(fieldFontSizePt({ fontSize: null }, 12)).toBe(12);
    expect(fieldFontSizePt(undefined, 12)).toBe(12);
  });
});
