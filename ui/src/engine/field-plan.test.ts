import { describe, expect, it } from 'vitest';
import { CROSSING_INK_GAP_EM, planChequeFields } from './field-plan';
import { estimateTextInk } from './ink';
import { cheque, field, halfEm, template } from './test-fixtures';

// A 1000 × 400 image: a field of width 0.2 and height 0.1 is 200 × 40 pixels.
function planOne(fieldOverrides: Parameters<typeof field>[1], chequeOverrides = {}, switches?: Record<string, boolean>) {
  const key = fieldOverrides?.key ?? 'crossing';
  const tpl = template({ fields: [field(key, { x: 0.1, y: 0.25, width: 0.2, height: 0.1, ...fieldOverrides })] });
  return planChequeFields(tpl, cheque(chequeOverrides), switches, halfEm)[0];
}

describe('the field plan', () => {
  it('places a field in image pixels with its text box', () => {
    const planned = planOne({ key: 'memo' })!;
    expect(planned.box).toEqual({ left: 100, top: 100, width: 200, height: 40 });
    expect(planned.textBox).toEqual({ fontSize: 16, x: 10, y: 11, width: 180 });
    expect(planned.text).toBe('Rent March');
    expect(planned.drawnFontSizePx).toBe(16);
    expect(planned.bars).toBeNull();
  });

  it('draws crossing bars 4.8 pixels thick from x 4 for a 200 × 40 box at 10 pt', () => {
    const planned = planOne({ fontSize: 10 })!;
    // "A/C Payee" is 9 characters: 9 × 13.33 × 0.5 = 60 pixels, plus 6 each side.
    expect(planned.bars!.thickness).toBeCloseTo(4.8, 10);
    expect(planned.bars).toMatchObject({ left: 4, width: 72 });
    expect(planned.bars!.bottomTop).toBeCloseTo(35.2, 10);
  });

  it.each([
    // 12 pt in 10 pixels: the text starts 6 pixels down and its ink ends 17.6 below that.
    ['a 10-pixel box gets 3-pixel bars, the lower one moved below the ink', 0.025, 3, 0, 6 + 17.52 + 1.92],
    ['a 100-pixel box gets 8-pixel bars along its edges', 0.25, 8, 0, 92],
  ])('%s', (_name, height, thickness, top, bottomTop) => {
    const bars = planChequeFields(
      template({ fields: [field('crossing', { width: 0.2, height })] }),
      cheque(),
      undefined,
      halfEm,
      estimateTextInk,
    )[0]!.bars!;
    expect(bars.thickness).toBe(thickness);
    expect(bars.top).toBeCloseTo(top, 10);
    expect(bars.bottomTop).toBeCloseTo(bottomTop, 10);
  });

  // The default crossing box of a new template (0.28 × 0.08 of a 560 × 238
  // image) and one twice as tall, at every size from 10 to 24 pt: the bars
  // never touch the ink of the text as the font places it.
  it.each(Array.from({ length: 15 }, (_, index) => 10 + index).flatMap((points) => [
    [points, 0.08],
    [points, 0.16],
  ]))('clears the ink of the text at %i pt in a box %f of the image high', (points, height) => {
    const tpl = template({ imageWidth: 560, imageHeight: 238, fontSize: points, fields: [field('crossing', { x: 0.08, y: 0.08, width: 0.28, height })] });
    const [planned] = planChequeFields(tpl, cheque({ crossing: 'Non Negotiable' }), undefined, halfEm, estimateTextInk);
    const { bars, textBox, drawnFontSizePx, box } = planned!;
    const ink = estimateTextInk('Non Negotiable', drawnFontSizePx);
    const inkTop = textBox.y + ink.top;
    const inkBottom = textBox.y + ink.bottom;
    const gap = CROSSING_INK_GAP_EM * drawnFontSizePx;
    expect(inkTop - (bars!.top + bars!.thickness)).toBeGreaterThanOrEqual(gap - 1e-9);
    expect(bars!.bottomTop - inkBottom).toBeGreaterThanOrEqual(gap - 1e-9);
    // Where the box leaves room, the bars keep to its edges.
    if (inkTop - gap >= bars!.thickness) expect(bars!.top).toBe(0);
    if (inkBottom + gap <= box.height - bars!.thickness) expect(bars!.bottomTop).toBeCloseTo(box.height - bars!.thickness, 10);
  });

  it('limits the bars of a shrunk crossing text to the box', () => {
    // 60 characters shrink to half size, 8 px: 240 px + 12 exceeds 200 − 4.
    const bars = planOne({}, { crossing: 'x'.repeat(60) })!.bars!;
    expect(bars.width).toBe(196);
  });

  it.each([
    ['no_crossing', { crossing: 'no_crossing' }, undefined],
    ['a switched-off crossing', {}, { crossing: false }],
  ])('draws no bars and a blank text for %s', (_name, chequeOverrides, switches) => {
    const planned = planOne({}, chequeOverrides, switches)!;
    expect(planned.bars).toBeNull();
    expect(planned.text).toBe(' ');
  });

  it('prints the date in the field format and every text in its case mode', () => {
    expect(planOne({ key: 'date', dateFormat: 'mm/dd/yyyy' })!.text).toBe('03/05/2026');
    expect(planOne({ key: 'date', dateFormat: 'mm/dd/yyyy' }, { date: 'soon' })!.text).toBe('soon');
    expect(planOne({ key: 'memo', caseMode: 'upper' })!.text).toBe('RENT MARCH');
  });

  it('silences the second payee line with the first and skips hidden fields', () => {
    const tpl = template({
      fields: [field('payee', { width: 0.09 }), field('payee_line_2', { width: 0.5 }), field('memo', { visible: false })],
    });
    const long = cheque({ payee: 'Alpha Beta Gamma Delta' });
    expect(planChequeFields(tpl, long, undefined, halfEm).map((p) => [p.key, p.text])).toEqual([
      ['payee', 'Alpha'],
      ['payee_line_2', 'Beta Gamma Delta'],
    ]);
    expect(planChequeFields(tpl, long, { payee: false }, halfEm).map((p) => p.text)).toEqual([' ', ' ']);
  });

  it('shrinks a text too wide for its box, never below half its size', () => {
    expect(planOne({ key: 'memo' }, { memo: 'x'.repeat(30) })!.drawnFontSizePx).toBe(12);
    expect(planOne({ key: 'memo' }, { memo: 'x'.repeat(100) })!.drawnFontSizePx).toBe(8);
  });
});
