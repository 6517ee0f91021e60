import { describe, expect, it } from 'vitest';
import { clipRect, framedRect, mergeOverlapping, packPieces, pieceFrame } from './print-pieces';
import { printPreferences } from './test-fixtures';


const apply = (matrix: readonly number[], x: number, y: number) => [matrix[0]! * x + matrix[2]! * y + matrix[4]!, matrix[1]! * x + matrix[3]! * y + matrix[5]!];

describe('pieceFrame', () => {
  // Image pixel (30, 22) of a 1000 × 400 image at scale 3, as the whole picture places it.
  it.each([
    ['landscape', printPreferences(), [90, 66], [3000, 1200]],
    ['no preferences', null, [90, 66], [3000, 1200]],
    ['portrait turns a quarter clockwise', printPreferences({ orientation: 'portrait' }), [1200 - 66, 90], [1200, 3000]],
    ['portrait mirrored across its width', printPreferences({ orientation: 'portrait', flipHorizontal: true }), [66, 90], [1200, 3000]],
    ['portrait mirrored across its height', printPreferences({ orientation: 'portrait', flipVertical: true }), [1200 - 66, 3000 - 90], [1200, 3000]],
    ['landscape mirrored both ways', printPreferences({ flipHorizontal: true, flipVertical: true }), [3000 - 90, 1200 - 66], [3000, 1200]],
  ] as const)('%s', (_name, preferences, point, box) => {
    const frame = pieceFrame(1000, 400, 3, preferences);
    expect(apply(frame.matrix, 30, 22)).toEqual(point);
    expect([frame.boxWidth, frame.boxHeight]).toEqual(box);
  });

  it('frames a rectangle of the image as the whole pixels that hold it on the box', () => {
    const portrait = pieceFrame(1000, 400, 1.5, printPreferences({ orientation: 'portrait' }));
    expect(framedRect(portrait, { left: 10, top: 20.2, width: 100, height: 30 })).toEqual({ left: 524, top: 15, width: 46, height: 150 });
    expect(framedRect(pieceFrame(1000, 400, 1, null), { left: -5, top: 390, width: 20, height: 30 })).toEqual({ left: 0, top: 390, width: 15, height: 10 });
  });
});

describe('pieces', () => {
  it.each([
    ['apart', [{ left: 0, top: 0, width: 10, height: 10 }, { left: 20, top: 0, width: 10, height: 10 }], 2],
    ['touching edges do not overlap', [{ left: 0, top: 0, width: 10, height: 10 }, { left: 10, top: 0, width: 10, height: 10 }], 2],
    ['overlapping join', [{ left: 0, top: 0, width: 10, height: 10 }, { left: 5, top: 5, width: 10, height: 10 }], 1],
    // The union of the first two reaches the third, which overlapped neither.
    ['a grown union takes in a rectangle passed before', [{ left: 30, top: 0, width: 5, height: 5 }, { left: 0, top: 0, width: 10, height: 10 }, { left: 8, top: 8, width: 25, height: 3 }], 1],
  ])('%s', (_name, rects, count) => {
    const merged = mergeOverlapping(rects);
    expect(merged).toHaveLength(count);
    for (const rect of rects) expect(merged.some((m) => m.left <= rect.left && m.top <= rect.top && m.left + m.width >= rect.left + rect.width && m.top + m.height >= rect.top + rect.height)).toBe(true);
  });

  it('clips a rectangle to the image, and drops one outside it', () => {
    expect(clipRect({ left: -4, top: 390, width: 10, height: 20 }, 1000, 400)).toEqual({ left: 0, top: 390, width: 6, height: 10 });
    expect(clipRect({ left: 1000, top: 0, width: 10, height: 10 }, 1000, 400)).toBeNull();
  });
});

describe('packPieces', () => {
  it('lays short pieces side by side on shelves as wide as the widest, tallest first', () => {
    const packed = packPieces([
      { width: 300, height: 20 },
      { width: 1000, height: 30 },
      { width: 400, height: 60 },
      { width: 500, height: 20 },
      { width: 200, height: 20 },
    ]);
    expect([packed.width, packed.height]).toEqual([1000, 110]);
    expect(packed.at).toEqual([
      { x: 0, y: 90 },
      { x: 0, y: 60 },
      { x: 0, y: 0 },
      { x: 300, y: 90 },
      { x: 800, y: 90 },
    ]);
  });

  it('never lays two pieces over each other', () => {
    const rects = Array.from({ length: 9 }, (_, i) => ({ width: 50 + ((i * 137) % 400), height: 10 + ((i * 53) % 40) }));
    const { at, width } = packPieces(rects);
    rects.forEach((p, i) => {
      expect(at[i]!.x + p.width).toBeLessThanOrEqual(width);
      rects.forEach((q, j) => {
        if (i >= j) return;
        const apart = at[i]!.x + p.width <= at[j]!.x || at[j]!.x + q.width <= at[i]!.x || at[i]!.y + p.height <= at[j]!.y || at[j]!.y + q.height <= at[i]!.y;
        expect(apart).toBe(true);
      });
    });
  });

  it('packs nothing into an empty sheet', () => {
    expect(packPieces([])).toEqual({ width: 0, height: 0, at: [] });
  });
});
