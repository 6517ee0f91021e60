import { describe, expect, it } from 'vitest';
import { alignStage, alignStageWidth, resizeFromHandle, type HandleCorner, type StageBox } from './alignFieldsRules';
import { overrideMinimumBox } from './overrideStage';

const image = { width: 560, height: 238 };

describe('the override editor’s stage', () => {
  it.each([
    [600, 720],
    [850.7, 850],
    [1400, 1000],
  ])('a container %s px wide holds a stage %s px wide (a narrower one scrolls)', (container, width) => {
    expect(alignStageWidth(container)).toBe(width);
  });

  it('a 560 × 238 image at W 1000 is 425 px high at scale 1.7857', () => {
    const stage = alignStage(1000, image);
    expect(stage.height).toBe(425);
    expect(stage.scale).toBeCloseTo(1.7857, 4);
  });

  it.each([
    ['8 pt at scale 0.5 is held up by the 20 px floor', {}, 8, 0.5, 20],
    ['the default size when the field has none', {}, 18, 1, 34],
    ['the field’s own size', { fontSize: 12 }, 18, 2, 52],
  ])('the smallest box: %s', (_, field, defaultSize, scale, height) => {
    expect(overrideMinimumBox(field, defaultSize, scale)).toEqual({ width: 36, height: expect.closeTo(height, 10) });
  });
});

describe('resizing an override box', () => {
  const stage = alignStage(1000, image); // 1000 × 425
  const box: StageBox = { x: 100, y: 100, width: 200, height: 50 };
  const resize = (corner: HandleCorner, pointer: { x: number; y: number }) => resizeFromHandle(box, corner, pointer, stage, 30, 36);

  it.each<[HandleCorner, { x: number; y: number }, StageBox]>([
    ['tl', { x: 50, y: 80 }, { x: 50, y: 80, width: 250, height: 70 }],
    ['tr', { x: 400, y: 90 }, { x: 100, y: 90, width: 300, height: 60 }],
    ['br', { x: 350, y: 200 }, { x: 100, y: 100, width: 250, height: 100 }],
    ['bl', { x: 90, y: 130 }, { x: 90, y: 100, width: 210, height: 30 }],
    // Past the opposite side: the minimum size, following the handle.
    ['tl', { x: 600, y: 300 }, { x: 600, y: 300, width: 36, height: 30 }],
    ['br', { x: 20, y: 20 }, { x: 100, y: 100, width: 36, height: 30 }],
    // At the stage's far corner the box takes what is left.
    ['br', { x: 1000, y: 425 }, { x: 100, y: 100, width: 900, height: 325 }],
  ])('the %s handle at %o gives %o', (corner, pointer, expected) => {
    expect(resize(corner, pointer)).toEqual(expected);
  });
});
