import { describe, expect, it } from 'vitest';
import { template } from '@/engine/test-fixtures';
import { inlinePreviewWidth } from './InlineChequePreview';

describe('inlinePreviewWidth', () => {
  const wide = template({ imageWidth: 1600, imageHeight: 720, chequeWidthMm: 200, chequeHeightMm: 90 });
  it.each([
    ['a wide cheque in a wide box stops where it is 400 px tall', wide, 1400, 400 / 0.45],
    ['a wide cheque in a narrower box takes the box less 32 px', wide, 700, 668],
    ['a very narrow box still gives 320 px', wide, 200, 320],
    ['a cheque taller than wide is 400 px tall, below 320 px if need be', template({ chequeWidthMm: 90, chequeHeightMm: 200 }), 1200, 180],
    ['without a physical size the image’s own proportions count', template({ imageWidth: 1000, imageHeight: 500, chequeWidthMm: null }), 1400, 800],
  ])('%s', (_name, tpl, container, width) => {
    expect(inlinePreviewWidth(container, tpl)).toBeCloseTo(width, 6);
  });
});
