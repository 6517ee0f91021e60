import { describe, expect, it } from 'vitest';
import type { PrintAlignment } from '@/engine/types';
import { alignmentPreviewPlacement, orientationPreviewTransform } from './printAlignmentPreview';

describe('alignmentPreviewPlacement', () => {
  it.each<[PrintAlignment, string, string, string]>([
    ['top-left', '0%', '0%', 'translate(0%, 0%)'],
    ['top-center', '50%', '0%', 'translate(-50%, 0%)'],
    ['top-right', '100%', '0%', 'translate(-100%, 0%)'],
    ['bottom-left', '0%', '100%', 'translate(0%, -100%)'],
    ['bottom-center', '50%', '100%', 'translate(-50%, -100%)'],
    ['bottom-right', '100%', '100%', 'translate(-100%, -100%)'],
  ])('%s puts the box at left %s, top %s, moved by %s', (alignment, left, top, transform) => {
    expect(alignmentPreviewPlacement(alignment)).toEqual({ left, top, transform });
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
