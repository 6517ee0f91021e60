// The corrected cheque image as a set of affine triangles: the quad is cut
// into a grid that follows the bilinear surface through its corners, and each
// grid cell is mapped onto its rectangle of the output by two triangles.

import { bilinearPoint, quadEdgeLengths, type CornerQuad, type Point } from './cornerQuad';

export const CORRECTED_IMAGE_WIDTH_PX = 560;
export const WARP_GRID_COLUMNS = 18;
export const WARP_GRID_ROWS = 12;

export type Triangle = readonly [Point, Point, Point];

export interface WarpTriangle {
  source: Triangle;
  destination: Triangle;
}

/** The canvas transform (a, b, c, d, e, f): (X, Y) → (aX + cY + e, bX + dY + f). */
export type AffineMatrix = readonly [number, number, number, number, number, number];

/**
 * Output height for a quad given in working-image pixels. The output keeps
 * the cheque's own shape (the quad's mean edge lengths), not the photo's: a
 * 2:1 cheque photographed in a 4:3 frame comes out 2:1. With the corners at
 * the image bounds this is the whole image's proportion.
 */
export function correctedImageHeight(quadPx: CornerQuad, imageWidth: number, imageHeight: number): number {
  const { width, height } = quadEdgeLengths(quadPx);
  const ratio = width > 0 ? height / width : imageHeight / imageWidth;
  return Math.max(1, Math.round(CORRECTED_IMAGE_WIDTH_PX * ratio));
}

/** Row by row, column by column: the upper-right triangle of each cell, then the lower-left. */
export function warpTriangles(quadPx: CornerQuad, outputWidth: number, outputHeight: number): WarpTriangle[] {
  const triangles: WarpTriangle[] = [];
  for (let row = 0; row < WARP_GRID_ROWS; row += 1) {
    const vTop = row / WARP_GRID_ROWS;
    const vBottom = (row + 1) / WARP_GRID_ROWS;
    for (let column = 0; column < WARP_GRID_COLUMNS; column += 1) {
      const uLeft = column / WARP_GRID_COLUMNS;
      const uRight = (column + 1) / WARP_GRID_COLUMNS;
      const stl = bilinearPoint(quadPx, uLeft, vTop);
      const str = bilinearPoint(quadPx, uRight, vTop);
      const sbr = bilinearPoint(quadPx, uRight, vBottom);
      const sbl = bilinearPoint(quadPx, uLeft, vBottom);
      const dtl = { x: uLeft * outputWidth, y: vTop * outputHeight };
      const dtr = { x: uRight * outputWidth, y: vTop * outputHeight };
      const dbr = { x: uRight * outputWidth, y: vBottom * outputHeight };
      const dbl = { x: uLeft * outputWidth, y: vBottom * outputHeight };
      triangles.push({ source: [stl, str, sbr], destination: [dtl, dtr, dbr] });
      triangles.push({ source: [stl, sbr, sbl], destination: [dtl, dbr, dbl] });
    }
  }
  return triangles;
}

/** The map that carries each source corner onto its destination, or null for a degenerate source. */
export function affineFromTriangles(source: Triangle, destination: Triangle): AffineMatrix | null {
  const [s0, s1, s2] = source;
  const [d0, d1, d2] = destination;
  const den = s0.x * (s2.y - s1.y) + s1.x * (s0.y - s2.y) + s2.x * (s1.y - s0.y);
  // Three nearly collinear source points (corners on top of each other) would
  // blow the map up; such a cell is left white.
  if (!Number.isFinite(den) || Math.abs(den) < 0.0001) return null;
  const linearX = (q0: number, q1: number, q2: number) => (q0 * (s2.y - s1.y) + q1 * (s0.y - s2.y) + q2 * (s1.y - s0.y)) / den;
  const linearY = (q0: number, q1: number, q2: number) => (q0 * (s1.x - s2.x) + q1 * (s2.x - s0.x) + q2 * (s0.x - s1.x)) / den;
  const offset = (q0: number, q1: number, q2: number) =>
    (q0 * (s2.x * s1.y - s1.x * s2.y) + q1 * (s0.x * s2.y - s2.x * s0.y) + q2 * (s1.x * s0.y - s0.x * s1.y)) / den;
  return [
    linearX(d0.x, d1.x, d2.x),
    linearX(d0.y, d1.y, d2.y),
    linearY(d0.x, d1.x, d2.x),
    linearY(d0.y, d1.y, d2.y),
    offset(d0.x, d1.x, d2.x),
    offset(d0.y, d1.y, d2.y),
  ];
}

/**
 * The triangle with each corner pushed `by` pixels away from the centroid.
 * Clipping to the exact triangles leaves the anti-aliased shared edges half
 * covered twice, a visible seam (measured: 7.6 % of the pixels off-colour);
 * one pixel of overlap hides it (0.6 %, differences not visible).
 */
export function widenTriangle(triangle: Triangle, by = 1): Triangle {
  const cx = (triangle[0].x + triangle[1].x + triangle[2].x) / 3;
  const cy = (triangle[0].y + triangle[1].y + triangle[2].y) / 3;
  const push = (p: Point): Point => {
    const length = Math.hypot(p.x - cx, p.y - cy);
    if (length === 0) return p;
    return { x: p.x + ((p.x - cx) / length) * by, y: p.y + ((p.y - cy) / length) * by };
  };
  return [push(triangle[0]), push(triangle[1]), push(triangle[2])];
}
