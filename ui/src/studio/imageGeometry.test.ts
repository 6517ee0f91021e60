import { describe, expect, it } from 'vitest';
import { chequeRegionOf } from './chequeRegion';
import {
  bilinearPoint,
  carryQuad,
  clampPointToBounds,
  quadAtBounds,
  quadEdgeLengths,
  quadInImagePixels,
  type CornerQuad,
  type ImageBounds,
} from './cornerQuad';
import {
  canDecreaseZoom,
  canIncreaseZoom,
  decreasedZoom,
  fitImageBounds,
  increasedZoom,
  stageHeightCap,
  stageHeightFor,
  STAGE_SIDE_MARGIN_PX,
  stageWidthFor,
} from './editorStage';
import { exportSignature } from './exportSignature';
import { derivedPrintGeometry } from './printGeometry';
import { correctedImageHeight } from './warpTriangles';

const quad = (tl: [number, number], tr: [number, number], br: [number, number], bl: [number, number]): CornerQuad => ({
  tl: { x: tl[0], y: tl[1] },
  tr: { x: tr[0], y: tr[1] },
  br: { x: br[0], y: br[1] },
  bl: { x: bl[0], y: bl[1] },
});

describe('the stage and the image on it', () => {
  it('fits a 4000 × 3000 photo 44 px from each side of a 720 px stage, centred vertically', () => {
    const height = stageHeightFor(720, { width: 4000, height: 3000 });
    expect(height).toBe(540);
    const bounds = fitImageBounds({ width: 4000, height: 3000 }, 720, height);
    expect(bounds).toEqual({ x: 44, y: 33, width: 632, height: 474 });
  });

  it('never fits an image narrower than 220 px', () => {
    expect(fitImageBounds({ width: 100, height: 50 }, 200, 100).width).toBeCloseTo(220, 9);
  });

  // A 1000 px stage in the default 800 px window: the stage leaves the toolbar its room, and the
  // whole image (all four corners) lies on it with the side margin above and below.
  it.each([
    // [case, image, zoom, stage height]
    ['a 4:3 photo', { width: 4000, height: 3000 }, 0, 668],
    ['a standing photo', { width: 3000, height: 4000 }, 0, 668],
    ['a flat scan, which already fits', { width: 2400, height: 1000 }, 0, 417],
    ['a 4:3 photo zoomed in by 240 px: taller by the zoom, the frame scrolls', { width: 4000, height: 3000 }, 240, 848],
  ])('%s: stage and image fit the window', (_case, image, zoom, expectedHeight) => {
    const width = 1000 + zoom;
    const height = stageHeightFor(width, image, stageHeightCap(800, zoom, image));
    expect(height).toBe(expectedHeight);
    const bounds = fitImageBounds(image, width, height);
    expect(bounds.y).toBeGreaterThanOrEqual(0);
    expect(bounds.y + bounds.height).toBeLessThanOrEqual(height);
    expect(bounds.x).toBeGreaterThanOrEqual(STAGE_SIDE_MARGIN_PX - 1e-9);
    expect(bounds.width / bounds.height).toBeCloseTo(image.width / image.height, 9);
    // Centred on the stage.
    expect(bounds.x * 2 + bounds.width).toBeCloseTo(width, 9);
    expect(bounds.y * 2 + bounds.height).toBeCloseTo(height, 9);
  });

  it('a stage without an image is 480 px high', () => {
    expect(stageHeightFor(900, null)).toBe(480);
  });

  it.each([
    // container, zoom, stage width
    [720, 0, 720],
    [1000, -280, 720],
    [1000, 120, 1120],
    [500, 0, 720],
  ])('a %i px box with zoom %i gives a %i px stage', (container, zoom, width) => {
    expect(stageWidthFor(container, zoom)).toBe(width);
  });

  it('"Increase view" six times reaches the largest zoom and then stops; "Decrease view" stops at a 720 px stage', () => {
    let zoom = 0;
    for (let press = 0; press < 6; press += 1) {
      expect(canIncreaseZoom(zoom)).toBe(true);
      zoom = increasedZoom(zoom);
    }
    expect([zoom, canIncreaseZoom(zoom)]).toEqual([720, false]);
    expect(canDecreaseZoom(stageWidthFor(720, 0))).toBe(false);
    expect(decreasedZoom(0, 1000)).toBe(-120);
    expect(decreasedZoom(-240, 1000)).toBe(-280);
    expect(stageWidthFor(1000, decreasedZoom(-280, 1000))).toBe(720);
  });
});

describe('the corner quad', () => {
  const bounds: ImageBounds = { x: 44, y: 33, width: 632, height: 474 };

  it('starts at the image bounds, numbered clockwise from the top-left', () => {
    expect(quadAtBounds(bounds)).toEqual(quad([44, 33], [676, 33], [676, 507], [44, 507]));
  });

  it('stays on the same spots of the image when the bounds change, and comes back unchanged', () => {
    const placed = quad([100, 60], [600, 50], [650, 480], [90, 470]);
    const zoomed: ImageBounds = { x: 44, y: 41.25, width: 752, height: 564 };
    const carried = carryQuad(placed, bounds, zoomed);
    expect(quadInImagePixels(carried, zoomed, 4000, 3000).tl.x).toBeCloseTo(quadInImagePixels(placed, bounds, 4000, 3000).tl.x, 9);
    const back = carryQuad(carried, zoomed, bounds);
    for (const key of ['tl', 'tr', 'br', 'bl'] as const) {
      expect(back[key].x).toBeCloseTo(placed[key].x, 9);
      expect(back[key].y).toBeCloseTo(placed[key].y, 9);
    }
  });

  it.each([
    [{ x: 10, y: 10 }, { x: 44, y: 33 }],
    [{ x: 900, y: 300 }, { x: 676, y: 300 }],
    [{ x: 300, y: 900 }, { x: 300, y: 507 }],
    [{ x: 300, y: 200 }, { x: 300, y: 200 }],
  ])('a corner dragged to %o stops at %o', (point, clamped) => {
    expect(clampPointToBounds(point, bounds)).toEqual(clamped);
  });

  it('the bilinear surface passes through the corners and the mean of the four at its middle', () => {
    const q = quad([0, 0], [100, 10], [120, 90], [-10, 80]);
    expect(bilinearPoint(q, 0, 0)).toEqual(q.tl);
    expect(bilinearPoint(q, 1, 0)).toEqual(q.tr);
    expect(bilinearPoint(q, 1, 1)).toEqual(q.br);
    expect(bilinearPoint(q, 0, 1)).toEqual(q.bl);
    expect(bilinearPoint(q, 0.5, 0.5)).toEqual({ x: 52.5, y: 45 });
  });

  it('measures a foreshortened quad by the mean of its opposite edges', () => {
    // Top edge 100 long, bottom 140, sides 3-4-5 triangles of 50.
    expect(quadEdgeLengths(quad([20, 0], [120, 0], [140, 40], [0, 40]))).toEqual({ width: 120, height: Math.hypot(20, 40) });
  });
});

describe('the corrected image keeps the cheque’s shape', () => {
  const photo = { width: 4000, height: 3000 };
  const atBounds = quadAtBounds({ x: 0, y: 0, ...photo });
  // A 2:1 cheque lying in the middle of a 4:3 photo.
  const cheque = quad([500, 750], [3500, 750], [3500, 2250], [500, 2250]);

  it.each([
    ['corners at the bounds of a landscape photo', atBounds, photo, 420],
    ['a 2:1 cheque inside a 4:3 photo', cheque, photo, 280],
    ['corners at the bounds of a turned portrait photo', quadAtBounds({ x: 0, y: 0, width: 3000, height: 2000 }), { width: 3000, height: 2000 }, 373],
    ['a quad squashed to one line', quad([0, 10], [400, 10], [400, 10], [0, 10]), photo, 1],
    ['four corners on one spot', quad([5, 5], [5, 5], [5, 5], [5, 5]), photo, 420],
  ])('%s: 560 × %#', (_name, q, image, height) => {
    expect(correctedImageHeight(q, image.width, image.height)).toBe(height);
  });

  it('corners at the bounds derive exactly the whole source’s millimetres, with and without a resolution', () => {
    const cases = [
      { original: { width: 2400, height: 1000 }, dpi: 300, mm: { chequeWidthMm: 203.2, chequeHeightMm: 84.67 } },
      { original: { width: 2400, height: 1000 }, dpi: null, mm: { chequeWidthMm: 635, chequeHeightMm: 264.58 } },
      { original: { width: 560, height: 238 }, dpi: null, mm: { chequeWidthMm: 148.17, chequeHeightMm: 62.97 } },
    ];
    for (const { original, dpi, mm } of cases) {
      // The working copy is the source itself here; one scaled down must give the same.
      for (const scale of [1, 0.37]) {
        const working = { width: original.width * scale, height: original.height * scale };
        const region = chequeRegionOf({
          quadPx: quadAtBounds({ x: 0, y: 0, ...working }),
          working,
          original,
          quarterTurns: 0,
          dpiX: dpi,
          dpiY: dpi,
        });
        expect(derivedPrintGeometry({ url: 'blob:x', width: 560, height: 1, chequeRegion: region })).toEqual(mm);
      }
      // The record of a stored template (no region) follows the same rule.
      expect(derivedPrintGeometry({ url: 'x', width: 560, height: 1, originalWidth: original.width, originalHeight: original.height, originalDpiX: dpi, originalDpiY: dpi })).toEqual(mm);
    }
  });

  it('a 2:1 cheque in a 4:3 photo at 300 dpi measures the cheque, not the photo', () => {
    const region = chequeRegionOf({ quadPx: cheque, working: photo, original: photo, quarterTurns: 0, dpiX: 300, dpiY: 300 });
    expect(derivedPrintGeometry({ url: 'blob:x', width: 560, height: 280, chequeRegion: region })).toEqual({
      chequeWidthMm: 254,
      chequeHeightMm: 127,
    });
  });

  it.each([
    [0, { chequeWidthMm: 203.2, chequeHeightMm: 152.4 }],
    [1, { chequeWidthMm: 152.4, chequeHeightMm: 203.2 }],
    [-1, { chequeWidthMm: 152.4, chequeHeightMm: 203.2 }],
    [2, { chequeWidthMm: 203.2, chequeHeightMm: 152.4 }],
    [3, { chequeWidthMm: 152.4, chequeHeightMm: 203.2 }],
  ])('after %i quarter turns of a 2400 × 1200 source at 300 × 200 dpi the cheque measures %o', (turns, mm) => {
    const original = { width: 2400, height: 1200 };
    const working = turns % 2 === 0 ? original : { width: 1200, height: 2400 };
    const region = chequeRegionOf({
      quadPx: quadAtBounds({ x: 0, y: 0, ...working }),
      working,
      original,
      quarterTurns: turns,
      dpiX: 300,
      dpiY: 200,
    });
    expect(derivedPrintGeometry({ url: 'blob:x', width: 560, height: 1, chequeRegion: region })).toEqual(mm);
  });
});

describe('the export signature', () => {
  const base = {
    workingImageId: 'working-1',
    sourceAddress: 'blob:a',
    canvasWidth: 560,
    canvasHeight: 420,
    quad: quad([44, 33], [676, 33], [676, 507], [44, 507]),
    metadata: { width: 4000, height: 3000, dpiX: null, dpiY: 300 },
  };

  it('reads the quad at two decimals and names what is missing', () => {
    expect(exportSignature(base)).toBe('working-1|blob:a|560|420|44.00:33.00:676.00:33.00:676.00:507.00:44.00:507.00|4000:3000:null:300');
    expect(exportSignature({ ...base, quad: null, metadata: null })).toBe('working-1|blob:a|560|420|no-quad|no-metadata');
  });

  it('a nudge below a hundredth of a pixel leaves it unchanged; a larger one changes it', () => {
    const nudged = (dx: number) => ({ ...base, quad: { ...base.quad, tl: { x: 44 + dx, y: 33 } } });
    expect(exportSignature(nudged(0.004))).toBe(exportSignature(base));
    expect(exportSignature(nudged(0.006))).not.toBe(exportSignature(base));
  });
});
