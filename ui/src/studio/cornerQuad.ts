// The four cheque corners the user places over a photo, and the plane
// geometry around them. Points are stage pixels unless a name says otherwise.

export interface Point {
  x: number;
  y: number;
}

export type CornerKey = 'tl' | 'tr' | 'br' | 'bl';

/** Handles are numbered clockwise from the top-left: 1 tl, 2 tr, 3 br, 4 bl. */
export const CORNER_KEYS: readonly CornerKey[] = ['tl', 'tr', 'br', 'bl'];

export type CornerQuad = Record<CornerKey, Point>;

/** Where the working image lies on the stage. */
export interface ImageBounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function quadAtBounds(bounds: ImageBounds): CornerQuad {
  const { x, y, width, height } = bounds;
  return {
    tl: { x, y },
    tr: { x: x + width, y },
    br: { x: x + width, y: y + height },
    bl: { x, y: y + height },
  };
}

export function sameBounds(a: ImageBounds, b: ImageBounds): boolean {
  return a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;
}

/** Corners follow the image when the stage is resized or zoomed, so they stay on the same spots of the cheque. */
export function carryQuad(quad: CornerQuad, from: ImageBounds, to: ImageBounds): CornerQuad {
  const carry = (p: Point): Point => ({
    x: to.x + (to.width * (p.x - from.x)) / from.width,
    y: to.y + (to.height * (p.y - from.y)) / from.height,
  });
  return { tl: carry(quad.tl), tr: carry(quad.tr), br: carry(quad.br), bl: carry(quad.bl) };
}

export function clampPointToBounds(point: Point, bounds: ImageBounds): Point {
  return {
    x: Math.min(Math.max(point.x, bounds.x), bounds.x + bounds.width),
    y: Math.min(Math.max(point.y, bounds.y), bounds.y + bounds.height),
  };
}

/** The point at (u, v) of the bilinear surface through the four corners. */
export function bilinearPoint(quad: CornerQuad, u: number, v: number): Point {
  const topX = quad.tl.x + (quad.tr.x - quad.tl.x) * u;
  const topY = quad.tl.y + (quad.tr.y - quad.tl.y) * u;
  const bottomX = quad.bl.x + (quad.br.x - quad.bl.x) * u;
  const bottomY = quad.bl.y + (quad.br.y - quad.bl.y) * u;
  return { x: topX + (bottomX - topX) * v, y: topY + (bottomY - topY) * v };
}

/** The quad in pixels of an image of natural size w × h drawn at `bounds`. */
export function quadInImagePixels(quad: CornerQuad, bounds: ImageBounds, w: number, h: number): CornerQuad {
  const toImage = (p: Point): Point => ({
    x: ((p.x - bounds.x) * w) / bounds.width,
    y: ((p.y - bounds.y) * h) / bounds.height,
  });
  return { tl: toImage(quad.tl), tr: toImage(quad.tr), br: toImage(quad.br), bl: toImage(quad.bl) };
}

const distance = (a: Point, b: Point) => Math.hypot(b.x - a.x, b.y - a.y);

/**
 * The cheque's size as the quad shows it: the mean of the top and bottom
 * edges across, of the left and right edges down. A photo taken at an angle
 * foreshortens one edge of each pair; the mean splits the difference.
 */
export function quadEdgeLengths(quad: CornerQuad): { width: number; height: number } {
  return {
    width: (distance(quad.tl, quad.tr) + distance(quad.bl, quad.br)) / 2,
    height: (distance(quad.tl, quad.bl) + distance(quad.tr, quad.br)) / 2,
  };
}
