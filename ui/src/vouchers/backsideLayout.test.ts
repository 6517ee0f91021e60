import { describe, expect, it } from 'vitest';
import {
  backsideCanvasHeight,
  backsideCaptureRatio,
  backsideCount,
  backsideCountNote,
  backsideCountOfText,
  backsideTextBox,
  chequeSizeLabel,
  clampBacksideBox,
  handlePosition,
  initialBacksideCanvasWidth,
  resizeBacksideBox,
  stepBacksideFont,
  toFractionBox,
  toPixelBox,
} from './backsideLayout';

const W = 860;
const H = 387;

describe('the backside canvas', () => {
  it.each([
    [{ imageWidth: 1600, imageHeight: 720 }, 860, 387],
    [{ imageWidth: 600, imageHeight: 300 }, 600, 300],
    [{ imageWidth: 0, imageHeight: 0 }, 860, 361.2],
    [{ imageWidth: Number.NaN, imageHeight: 720 }, 860, 361.2],
  ])('for an image of %j is %d px wide and %d px high', (template, width, height) => {
    expect(initialBacksideCanvasWidth(template)).toBe(width);
    expect(backsideCanvasHeight(width, template)).toBeCloseTo(height, 6);
  });

  it.each([
    [1600, 860, 4800 / 860],
    [600, 600, 3],
    [200, 860, 1],
    [10_000, 860, 4800 / 860],
    [1600, 0, 3],
  ])('captures an image %d px wide on a %d px canvas at a ratio of %d', (imageWidth, canvasWidth, ratio) => {
    expect(backsideCaptureRatio(imageWidth, canvasWidth)).toBeCloseTo(ratio, 9);
    if (canvasWidth > 0) expect(canvasWidth * backsideCaptureRatio(imageWidth, canvasWidth)).toBeLessThanOrEqual(4800 + 1e-9);
  });

  // 425 px print as 112.45 mm, which the label writes with one decimal.
  it('says the cheque size the cheque prints at, from the template or its image', () => {
    const base = { imageWidth: 945, imageHeight: 425, pageWidthMm: 210, pageHeightMm: 297, offsetLeftMm: 0, offsetTopMm: 0 };
    expect(chequeSizeLabel({ ...base, chequeWidthMm: 200, chequeHeightMm: 90 })).toBe('Current cheque size: 200.0 x 90.0 mm');
    expect(chequeSizeLabel({ ...base, chequeWidthMm: 0, chequeHeightMm: Number.NaN })).toBe('Current cheque size: 250.0 x 112.5 mm');
  });
});

describe('the backside count', () => {
  it.each([
    ['3', 3],
    ['2.7', 2],
    ['1', 1],
    ['0', 1],
    ['-3', 1],
    ['', 1],
    ['abc', 1],
    ['500', 500],
    ['501', 500],
    ['1e9', 500],
    ['Infinity', 1],
  ])('of %j is %i', (text, count) => {
    expect(backsideCountOfText(text)).toBe(count);
  });

  it('treats numbers the same way and speaks of one page or many', () => {
    expect([backsideCount(Number.NaN), backsideCount(4.99), backsideCount(-0.5)]).toEqual([1, 4, 1]);
    expect(backsideCountNote(1)).toBe('1 backside page will be sent to print.');
    expect(backsideCountNote(2)).toBe('2 backside pages will be sent to print.');
  });
});

describe('the backside text box', () => {
  it.each([
    [{ x: 900, y: 10, width: 200, height: 60 }, { x: 660, y: 10, width: 200, height: 60 }],
    [{ x: -20, y: -5, width: 200, height: 60 }, { x: 0, y: 0, width: 200, height: 60 }],
    [{ x: 100, y: 100, width: 50, height: 10 }, { x: 100, y: 100, width: 120, height: 48 }],
    [{ x: 0, y: 0, width: 2000, height: 999 }, { x: 0, y: 0, width: 860, height: 387 }],
    [{ x: 850, y: 380, width: 10, height: 10 }, { x: 740, y: 339, width: 120, height: 48 }],
  ])('%j is kept as %j', (box, kept) => {
    expect(clampBacksideBox(box, W, H)).toEqual(kept);
  });

  it('is never wider or higher than a canvas smaller than its least size', () => {
    expect(clampBacksideBox({ x: 10, y: 10, width: 50, height: 50 }, 100, 40)).toEqual({ x: 0, y: 0, width: 100, height: 40 });
  });

  const box = { x: 100, y: 100, width: 300, height: 100 };

  it.each([
    ['top-left', { x: 50, y: 80 }, { x: 50, y: 80, width: 350, height: 120 }],
    ['top-right', { x: 500, y: 60 }, { x: 100, y: 60, width: 400, height: 140 }],
    ['bottom-right', { x: 450, y: 250 }, { x: 100, y: 100, width: 350, height: 150 }],
    ['bottom-left', { x: 80, y: 300 }, { x: 80, y: 100, width: 320, height: 200 }],
    // Past the opposite corner: the least box, held inside the canvas.
    ['bottom-right', { x: 20, y: 20 }, { x: 100, y: 100, width: 120, height: 48 }],
    ['top-left', { x: 600, y: 390 }, { x: 600, y: 339, width: 120, height: 48 }],
    // Handles are held inside the canvas, so the far corner is as far as one goes.
    ['bottom-right', { x: 860, y: 387 }, { x: 100, y: 100, width: 760, height: 287 }],
  ] as const)('dragging the %s handle to %j gives %j', (handle, pointer, resized) => {
    expect(resizeBacksideBox(handle, pointer, box, W, H)).toEqual(resized);
  });

  it('puts the handles on the corners', () => {
    expect(['top-left', 'top-right', 'bottom-right', 'bottom-left'].map((h) => handlePosition(h as 'top-left', box))).toEqual([
      { x: 100, y: 100 },
      { x: 400, y: 100 },
      { x: 400, y: 200 },
      { x: 100, y: 200 },
    ]);
  });

  it('scales with the canvas: fractions there and back', () => {
    const fractions = toFractionBox(box, W, H);
    const back = toPixelBox(fractions, W, H);
    for (const key of ['x', 'y', 'width', 'height'] as const) expect(back[key]).toBeCloseTo(box[key], 9);
    expect(toPixelBox(fractions, 430, H / 2).x).toBe(50);
  });

  it.each([
    ['  Property Reference: Marina Tower ', 18, 'Property Reference: Marina Tower', false, 24],
    ['   ', 18, 'Your text here', true, 24],
    ['A', 8, 'A', false, 12],
  ])('draws %j at %i pt as %j', (text, points, drawn, placeholder, fontPx) => {
    const drawnBox = backsideTextBox(W, H, text, { x: 0.12, y: 0.34, width: 0.76, height: 0.22 }, points);
    expect(drawnBox).toMatchObject({ text: drawn, isPlaceholder: placeholder, fontSizePx: fontPx });
    expect(drawnBox.x).toBeCloseTo(103.2, 9);
    expect(drawnBox.width).toBeCloseTo(653.6, 9);
    expect(drawnBox.padding).toBeCloseTo(52.288, 9);
  });

  it('keeps an inner margin of at least 18 px and steps the font between 8 and 72 pt', () => {
    expect(backsideTextBox(200, 100, 'x', { x: 0, y: 0, width: 0.5, height: 0.5 }, 18).padding).toBe(18);
    expect([stepBacksideFont(8, -1), stepBacksideFont(72, 1), stepBacksideFont(18, 1), stepBacksideFont(18, -1)]).toEqual([8, 72, 19, 17]);
  });
});
