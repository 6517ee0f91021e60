import { describe, expect, it } from 'vitest';
import { planChequeFields } from './field-plan';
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
    ['a 10-pixel box gets 3-pixel bars at 0 and 7', 0.025, 3, 7],
    ['a 100-pixel box gets 8-pixel bars', 0.25, 8, 92],
  ])('%s', (_name, height, thickness, bottomTop) => {
    const bars = planOne({ height })!.bars!;
    expect(bars.thickness).toBe(thickness);
    expect(bars.bottomTop).toBe(bottomTop);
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
