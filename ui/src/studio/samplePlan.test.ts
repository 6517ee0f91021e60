import { describe, expect, it } from 'vitest';
import { estimateTextInk } from '@/engine/ink';
import { field, halfEm } from '@/engine/test-fixtures';
import type { TemplateField } from '@/engine/types';
import { fitWarning, planSampleFields } from './samplePlan';

// A memo box 200 pixels wide: its text box is 180 wide. At 0.5 em per
// character, 12 pt (16 px) fits 22 characters; 10 pt (13.33 px) shrinks
// to half, 6.67 px (5 pt), at most 54 characters.
const memo = (fontSize: number): TemplateField => ({ key: 'memo', label: 'Memo', x: 0, y: 0, width: 0.2, height: 0.1, visible: true, fontSize });

function warning(text: string, points: number) {
  const [planned] = planSampleFields({ fields: [memo(points)], imageWidth: 1000, imageHeight: 400, fontSize: 12 }, { memo: text }, { measureText: halfEm });
  return fitWarning(planned!);
}

describe('what a sample box says about its printed text', () => {
  it.each([
    ['a text that fits', 'x'.repeat(22), 12, null],
    ['a blank text', '   ', 12, null],
    ['a text shrunk to 10 pt, still readable', 'x'.repeat(27), 12, null],
    ['a text shrunk to 7.5 pt', 'x'.repeat(36), 10, 'Shrinks to 7.5 pt on paper: too small to read'],
    ['a text too wide at half its size', 'x'.repeat(60), 10, 'Too long for its box: runs past it on paper'],
  ])('%s', (_name, text, points, said) => {
    expect(warning(text, points)).toBe(said);
  });
});

// The offices' crossing boxes: 0.08 of images 245 and 279 pixels high (19.6
// and 22.3 pixels) for a 12 pt "A/C Payee". The bars move out to clear its
// letters, so they would print outside the box; twice as tall, they stay on
// its edges.
describe('what a crossing box says about its bars', () => {
  it.each([
    [245, 0.08, 'Too short for its text: its bars would print outside it on paper'],
    [279, 0.08, 'Too short for its text: its bars would print outside it on paper'],
    [279, 0.16, null],
  ])('an image %i pixels high, a box %f of it', (imageHeight, height, said) => {
    const tpl = { fields: [field('crossing', { x: 0.08, y: 0.08, width: 0.28, height })], imageWidth: 560, imageHeight, fontSize: 12 };
    const [planned] = planSampleFields(tpl, { crossing: 'A/C Payee' }, { measureText: halfEm, measureInk: estimateTextInk });
    expect(fitWarning(planned!)).toBe(said);
    if (said !== null) {
      // Below the box by about 1.5 mm at 0.3175 mm a pixel (a 560-pixel image of a 177.8 mm cheque).
      const below = planned!.bars!.bottomTop + planned!.bars!.thickness - planned!.box.height;
      expect(below * 0.3175).toBeGreaterThan(1);
    }
  });
});
