import { describe, expect, it } from 'vitest';
import { computePrintLayout } from '@/engine/geometry';
import type { PrintAlignment, PrintOrientation, PrintPreferences } from '@/engine/types';
import { alignmentPicture, orientationPreviewTransform, SAMPLE_CHEQUE } from './printAlignmentPreview';

describe('alignmentPicture', () => {
  const share = (part: number, whole: number) => (part / whole) * 100;
  const prefs = (orientation: PrintOrientation, alignment: PrintAlignment, flipVertical = false): PrintPreferences => ({
    orientation,
    alignment,
    flipHorizontal: false,
    flipVertical,
  });

  // [stored preferences, where the print puts the 200 × 90 mm cheque's box (mm): left, top, width, height, turned]
  it.each<[string, PrintPreferences | null, [number, number, number, number, boolean]]>([
    ['nothing stored: the template centres it, lying', null, [5, 103.5, 200, 90, false]],
    ['portrait, top left', prefs('portrait', 'top-left'), [0, 0, 90, 200, true]],
    ['portrait, top right', prefs('portrait', 'top-right'), [120, 0, 90, 200, true]],
    ['portrait, bottom center', prefs('portrait', 'bottom-center'), [60, 97, 90, 200, true]],
    ['landscape, bottom left', prefs('landscape', 'bottom-left'), [0, 207, 200, 90, false]],
    ['landscape, top center, flipped', prefs('landscape', 'top-center', true), [5, 0, 200, 90, false]],
  ])('%s: the sheet shows the box where the print layout puts it', (_case, stored, [left, top, width, height, turned]) => {
    const picture = alignmentPicture(stored);
    expect(picture.layout).toEqual(computePrintLayout(SAMPLE_CHEQUE, stored));
    expect(picture.box).toEqual({
      left: `${share(left, 210)}%`,
      top: `${share(top, 297)}%`,
      width: `${share(width, 210)}%`,
      height: `${share(height, 297)}%`,
    });
    expect(picture.face.transform).toContain(turned ? 'rotate(90deg)' : 'scale(');
    expect(String(picture.face.transform).includes('rotate')).toBe(turned);
    expect(String(picture.face.transform).includes('scale(1, -1)')).toBe(stored?.flipVertical === true);
  });
});

describe('orientationPreviewTransform', () => {
  it.each([
    [false, false, 'scale(1, 1)'],
    [true, false, 'scale(-1, 1)'],
    [false, true, 'scale(1, -1)'],
    [true, true, 'scale(-1, -1)'],
  ])('landscape fills the box; flips %s/%s give %s', (flipHorizontal, flipVertical, scale) => {
    expect(orientationPreviewTransform('landscape', flipHorizontal, flipVertical)).toEqual({ inset: 0, transform: scale });
  });

  it('portrait centres a lying face on the box, turns it, and mirrors it in the page frame', () => {
    // The scale comes before the turn in the list, so it applies after it:
    // the same order as the printed page, where the mirror wraps the turn.
    expect(orientationPreviewTransform('portrait', false, true)).toEqual({
      top: '50%',
      left: '50%',
      width: '200%',
      height: '50%',
      transform: 'translate(-50%, -50%) scale(1, -1) rotate(90deg)',
    });
  });
});
