import { describe, expect, it } from 'vitest';
import {
  alignStage,
  alignStageWidth,
  boundBoxPosition,
  boundHandlePosition,
  boxFractions,
  clampFieldBox,
  dropFractions,
  fieldStageBox,
  handlePosition,
  minimumFieldHeight,
  replaceField,
  resizeFromHandle,
  stepFontSize,
  type HandleCorner,
  type StageBox,
} from './alignFieldsRules';
import { defaultTemplateFields } from './templateFields';

// The corrected image every new template starts from, on the narrowest stage.
const stage = alignStage(720, { width: 560, height: 238 });
const minimum = minimumFieldHeight(18, stage.scale);

describe('the alignment stage', () => {
  it('is 720 × 306 for a 560 × 238 image, and an 18 pt box is at least about 43.7 px high', () => {
    expect(stage).toEqual({ width: 720, height: 306, scale: 720 / 560 });
    expect(minimum).toBeCloseTo((18 * 96 * (720 / 560)) / 72 + 10 * (720 / 560), 10);
    expect(minimum).toBeCloseTo(43.71, 2);
  });

  it.each([
    [500, 720],
    [850.7, 850],
    [1000.9, 1000],
    [1600, 1000],
  ])('takes a measured box of %s px as a stage %s px wide', (client, width) => {
    expect(alignStageWidth(client)).toBe(width);
  });

  it.each([
    [8, 1, 26],
    [36, 1, 58],
    [12, 2, 52],
  ])('never lets a box get lower than %s pt at scale %s allows (%s px)', (points, scale, height) => {
    expect(minimumFieldHeight(points, scale)).toBeCloseTo(height, 10);
  });

  it('places a field by its fractions and stores a box back as the same fractions', () => {
    const [payee] = defaultTemplateFields();
    const box = fieldStageBox(payee, stage);
    expect(box.x).toBeCloseTo(0.18 * 720, 10);
    expect(box.y).toBeCloseTo(0.28 * 306, 10);
    const back = boxFractions(box, stage);
    for (const key of ['x', 'y', 'width', 'height'] as const) expect(back[key]).toBeCloseTo(payee[key], 12);
  });
});

describe('moving a box', () => {
  const box = { width: 200, height: 40 };
  it.each([
    ['inside', { x: 100, y: 50 }, { x: 100, y: 50 }],
    ['partly beyond the right edge', { x: 600, y: 50 }, { x: 520, y: 50 }],
    ['beyond the top left', { x: -30, y: -5 }, { x: 0, y: 0 }],
    ['beyond the bottom', { x: 10, y: 300 }, { x: 10, y: 266 }],
  ])('holds a box dragged %s on the stage', (_, proposed, allowed) => {
    expect(boundBoxPosition(proposed, box, stage)).toEqual(allowed);
  });

  it('pins a box larger than the stage at the top left', () => {
    expect(boundBoxPosition({ x: 40, y: 40 }, { width: 800, height: 400 }, stage)).toEqual({ x: 0, y: 0 });
  });

  it('stores a drop as fractions of the stage, within 0 and 1', () => {
    expect(dropFractions({ x: 360, y: 153 }, stage)).toEqual({ x: 0.5, y: 0.5 });
    expect(dropFractions({ x: 800, y: -4 }, stage)).toEqual({ x: 1, y: 0 });
  });
});

describe('resizing a box by a corner handle', () => {
  const box: StageBox = { x: 100, y: 100, width: 200, height: 60 };

  it.each<[HandleCorner, { x: number; y: number }, StageBox]>([
    ['tl', { x: 80, y: 90 }, { x: 80, y: 90, width: 220, height: 70 }],
    ['tr', { x: 350, y: 90 }, { x: 100, y: 90, width: 250, height: 70 }],
    ['br', { x: 350, y: 200 }, { x: 100, y: 100, width: 250, height: 100 }],
    ['bl', { x: 50, y: 200 }, { x: 50, y: 100, width: 250, height: 100 }],
  ])('moves the %s corner and keeps the opposite one', (corner, pointer, expected) => {
    expect(resizeFromHandle(box, corner, pointer, stage, minimum)).toEqual(expected);
  });

  it('leaves a box of the minimum size at a top-left handle dragged past the right edge', () => {
    const result = resizeFromHandle(box, 'tl', { x: 400, y: 120 }, stage, minimum);
    expect(result).toEqual({ x: 400, y: 120, width: 60, height: minimum });
  });

  it('slides a box pushed against the stage edge back inside with its size kept', () => {
    expect(clampFieldBox({ x: 700, y: 290, width: 100, height: 50 }, stage, minimum)).toEqual({
      x: 620,
      y: 256,
      width: 100,
      height: 50,
    });
    expect(clampFieldBox({ x: -10, y: 0, width: 900, height: 400 }, stage, minimum)).toEqual({
      x: 0,
      y: 0,
      width: 720,
      height: 306,
    });
  });

  it('keeps handles on the stage and puts them at the box corners', () => {
    expect(boundHandlePosition({ x: -5, y: 400 }, stage)).toEqual({ x: 0, y: 306 });
    expect(['tl', 'tr', 'br', 'bl'].map((c) => handlePosition(box, c as HandleCorner))).toEqual([
      { x: 100, y: 100 },
      { x: 300, y: 100 },
      { x: 300, y: 160 },
      { x: 100, y: 160 },
    ]);
  });
});

describe('font size and visibility', () => {
  it.each([
    [18, 1, 19],
    [36, 1, 36],
    [8, -1, 8],
    [9, -1, 8],
  ] as const)('steps %s pt by %s to %s pt', (size, step, expected) => {
    expect(stepFontSize(size, step)).toBe(expected);
  });

  it('changes only the named field and hands on a new list', () => {
    const fields = defaultTemplateFields();
    const next = replaceField(fields, 'payee_line_2', { visible: true });
    expect(next).not.toBe(fields);
    expect(next.filter((field, i) => field !== fields[i]).map((field) => field.key)).toEqual(['payee_line_2']);
    expect(next[1].visible).toBe(true);
  });
});
