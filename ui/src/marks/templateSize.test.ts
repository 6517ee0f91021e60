import { describe, expect, it } from 'vitest';
import { chequeSizeLabel, scaleTemplateCards, templateDisplaySize, templateSizeLabel } from './templateSize';

const mm = (chequeWidthMm: number, chequeHeightMm: number) => ({ chequeWidthMm, chequeHeightMm, imageWidth: 1200, imageHeight: 520 });

describe('templateDisplaySize', () => {
  it.each([
    ['millimetres when both are set', mm(200, 90), { width: 200, height: 90 }],
    ['image pixels without millimetres', { imageWidth: 560, imageHeight: 238 }, { width: 560, height: 238 }],
    ['each side falls back on its own', { chequeWidthMm: 0, chequeHeightMm: 70, imageWidth: 560, imageHeight: 238 }, { width: 560, height: 70 }],
    ['a null size is no size', { chequeWidthMm: null, chequeHeightMm: null, imageWidth: 560, imageHeight: 238 }, { width: 560, height: 238 }],
  ])('%s', (_, template, size) => {
    expect(templateDisplaySize(template)).toEqual(size);
  });
});

describe('scaleTemplateCards', () => {
  it('draws three cheques at one scale, the widest 360 px wide', () => {
    const layouts = scaleTemplateCards([mm(200, 90), mm(175, 80), mm(160, 70)]);
    expect(layouts.map((layout) => layout.widthPx)).toEqual([360, 315, 288]);
    expect(layouts[0].aspectRatio).toBeCloseTo(200 / 90, 10);
  });

  it.each([
    ['a wide cheque is 360 px wide', mm(200, 60), 360],
    ['a tall cheque is 220 px high', mm(150, 100), Math.round(150 * 2.2)],
  ])('a single template: %s', (_, template, widthPx) => {
    expect(scaleTemplateCards([template])[0].widthPx).toBe(widthPx);
  });

  it('a template without millimetres is scaled by its pixels and dwarfs the others', () => {
    const [pixels, cheque] = scaleTemplateCards([{ imageWidth: 1200, imageHeight: 510 }, mm(200, 90)]);
    expect(pixels.widthPx).toBe(360);
    expect(cheque.widthPx).toBe(60);
  });

  it('a template without any size keeps a finite layout', () => {
    expect(scaleTemplateCards([{ imageWidth: 0, imageHeight: 0 }])).toEqual([{ widthPx: 0, aspectRatio: 0 }]);
  });
});

describe('size labels', () => {
  it.each([
    [203.2, 89.0, '203.2 × 89 mm'],
    [203.2, 88.96, '203.2 × 89 mm'],
    [210, 99.5, '210 × 99.5 mm'],
    [148.17, 62.97, '148.2 × 63 mm'],
  ])('templateSizeLabel of %d by %d mm reads %j', (w, h, label) => {
    expect(templateSizeLabel(mm(w, h))).toBe(label);
  });

  it('templateSizeLabel without millimetres shows the image pixels', () => {
    expect(templateSizeLabel({ imageWidth: 560, imageHeight: 238 })).toBe('560 × 238 px');
  });

  it('chequeSizeLabel keeps one decimal', () => {
    expect(chequeSizeLabel({ chequeWidthMm: 148.17, chequeHeightMm: 62.97 })).toBe('148.2 × 63.0 mm');
  });
});
