import { describe, expect, it } from 'vitest';
import {
  boundDraggedBox,
  boundHandle,
  boxFractions,
  droppedPosition,
  minimumBoxHeight,
  overrideStage,
  overrideStageWidth,
  resizedBox,
  stageBox,
  type Box,
  type Corner,
} from './overrideStage';

const image = { imageWidth: 560, imageHeight: 238 };

describe('the override stage', () => {
  it.each([
    [600, 720],
    [719.9, 720],
    [850.7, 850],
    [1400, 1000],
  ])('a container %s px wide holds a stage %s px wide', (container, width) => {
    expect(overrideStageWidth(container)).toBe(width);
  });

  it('a 560 × 238 image at W 1000 is 425 px high at scale 1.7857', () => {
    const stage = overrideStage(1000, image);
    expect(stage.height).toBe(425);
    expect(stage.scale).toBeCloseTo(1.7857, 4);
    expect(overrideStage(720, image)).toEqual({ width: 720, height: 306, scale: 720 / 560 });
  });

  it.each([
    ['8 pt at scale 0.5 is held up by the 20 px floor', {}, 8, 0.5, 20],
    ['the default size when the field has none', {}, 18, 1, 34],
    ['the field’s own size', { fontSize: 12 }, 18, 2, 52],
  ])('minimum box height: %s', (_, field, defaultSize, scale, height) => {
    expect(minimumBoxHeight(field, defaultSize, scale)).toBeCloseTo(height, 10);
  });

  it('places a field by its fractions and stores the box back the same', () => {
    const stage = overrideStage(1000, image);
    const field = { x: 0.18, y: 0.28, width: 0.55, height: 0.1 };
    const back = boxFractions(stageBox(field, stage), stage);
    for (const key of ['x', 'y', 'width', 'height'] as const) expect(back[key]).toBeCloseTo(field[key], 12);
  });
});

describe('moving and resizing a box', () => {
  const stage = overrideStage(1000, image); // 1000 × 425
  const box: Box = { x: 100, y: 100, width: 200, height: 50 };

  it.each([
    [{ x: 950, y: 50 }, { x: 800, y: 50 }],
    [{ x: -20, y: 500 }, { x: 0, y: 375 }],
  ])('a box dragged to %o stops at %o', (position, bounded) => {
    expect(boundDraggedBox(position, box, stage)).toEqual(bounded);
  });

  it('a dropped box is stored by its corner, clamped to 0–1, size unchanged', () => {
    expect(droppedPosition({ x: 250, y: 85 }, stage)).toEqual({ x: 0.25, y: 0.2 });
    expect(droppedPosition({ x: 1200, y: -5 }, stage)).toEqual({ x: 1, y: 0 });
  });

  it('a handle dragged off the stage stops at its edge', () => {
    expect(boundHandle({ x: 1300, y: -40 }, stage)).toEqual({ x: 1000, y: 0 });
  });

  it.each<[Corner, { x: number; y: number }, Box]>([
    ['top-left', { x: 50, y: 80 }, { x: 50, y: 80, width: 250, height: 70 }],
    ['top-right', { x: 400, y: 90 }, { x: 100, y: 90, width: 300, height: 60 }],
    ['bottom-right', { x: 350, y: 200 }, { x: 100, y: 100, width: 250, height: 100 }],
    ['bottom-left', { x: 90, y: 130 }, { x: 90, y: 100, width: 210, height: 30 }],
    // Past the opposite side: the minimum size, following the handle.
    ['top-left', { x: 600, y: 300 }, { x: 600, y: 300, width: 36, height: 30 }],
    ['bottom-right', { x: 20, y: 20 }, { x: 100, y: 100, width: 36, height: 30 }],
    // At the stage's edge the box is cut to what is left.
    ['bottom-right', { x: 1000, y: 425 }, { x: 100, y: 100, width: 900, height: 325 }],
  ])('the %s handle at %o gives %o', (corner, pointer, expected) => {
    expect(resizedBox(box, corner, pointer, stage, 30)).toEqual(expected);
  });

  it('where a lower bound exceeds the upper one, the upper wins', () => {
    const tiny = overrideStage(720, { imageWidth: 720, imageHeight: 25 });
    expect(resizedBox({ x: 0, y: 0, width: 100, height: 20 }, 'bottom-right', { x: 50, y: 10 }, tiny, 40)).toEqual({
      x: 0,
      y: 0,
      width: 50,
      height: 25,
    });
  });
});
