// The geometry of a cheque printed as pieces: only the rectangles its texts
// and crossing bars cover are drawn and encoded, each placed on the page at
// the spot the whole picture would put it. Encoding is what a print waits
// for (WebKitGTK: 110 ms for a 2362 × 1063 PNG, 8 ms for the ink of its
// eight fields), and the rest of a cheque is white paper.

import type { PrintPreferences } from './types';

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** A canvas matrix [a, b, c, d, e, f]: (x, y) → (a·x + c·y + e, b·x + d·y + f). */
export type Matrix = readonly [number, number, number, number, number, number];

export interface PieceFrame {
  /** From image pixels to pixels of the printed box (scaled, turned, mirrored). */
  matrix: Matrix;
  /** The printed box in its pixels. */
  boxWidth: number;
  boxHeight: number;
}

/**
 * The frame of the printed box for an image of `width` × `height` pixels at
 * `scale`: portrait turns it a quarter clockwise (its top-left corner ends
 * top-right), then the flips mirror the turned picture, as the paper sees it.
 */
export function pieceFrame(width: number, height: number, scale: number, preferences: PrintPreferences | null | undefined): PieceFrame {
  const portrait = preferences?.orientation === 'portrait';
  let [a, b, c, d, e, f] = portrait ? [0, scale, -scale, 0, height * scale, 0] : [scale, 0, 0, scale, 0, 0];
  const boxWidth = (portrait ? height : width) * scale;
  const boxHeight = (portrait ? width : height) * scale;
  if (preferences?.flipHorizontal === true) [a, c, e] = [-a, -c, boxWidth - e];
  if (preferences?.flipVertical === true) [b, d, f] = [-b, -d, boxHeight - f];
  return { matrix: [a, b, c, d, e, f], boxWidth, boxHeight };
}

/** The whole-pixel rectangle of the box that holds a rectangle of the image. */
export function framedRect(frame: PieceFrame, rect: Rect): Rect {
  const [a, b, c, d, e, f] = frame.matrix;
  const corners = [
    [rect.left, rect.top],
    [rect.left + rect.width, rect.top],
    [rect.left, rect.top + rect.height],
    [rect.left + rect.width, rect.top + rect.height],
  ].map(([x, y]) => [a * x! + c * y! + e, b * x! + d * y! + f] as const);
  const xs = corners.map(([x]) => x);
  const ys = corners.map(([, y]) => y);
  const left = Math.max(0, Math.floor(Math.min(...xs) + 1e-9));
  const top = Math.max(0, Math.floor(Math.min(...ys) + 1e-9));
  const right = Math.min(Math.ceil(frame.boxWidth - 1e-9), Math.ceil(Math.max(...xs) - 1e-9));
  const bottom = Math.min(Math.ceil(frame.boxHeight - 1e-9), Math.ceil(Math.max(...ys) - 1e-9));
  return { left, top, width: Math.max(0, right - left), height: Math.max(0, bottom - top) };
}

/** The rectangle inside the image; none when nothing of it is. */
export function clipRect(rect: Rect, width: number, height: number): Rect | null {
  const left = Math.max(0, rect.left);
  const top = Math.max(0, rect.top);
  const right = Math.min(width, rect.left + rect.width);
  const bottom = Math.min(height, rect.top + rect.height);
  return right > left && bottom > top ? { left, top, width: right - left, height: bottom - top } : null;
}

const overlaps = (p: Rect, q: Rect) =>
  p.left < q.left + q.width && q.left < p.left + p.width && p.top < q.top + q.height && q.top < p.top + p.height;

const union = (p: Rect, q: Rect): Rect => {
  const left = Math.min(p.left, q.left);
  const top = Math.min(p.top, q.top);
  return {
    left,
    top,
    width: Math.max(p.left + p.width, q.left + q.width) - left,
    height: Math.max(p.top + p.height, q.top + q.height) - top,
  };
};

/**
 * Overlapping rectangles joined until none overlaps, so each spot of the
 * paper is covered by one piece at most and every piece can be opaque.
 */
export function mergeOverlapping(rects: readonly Rect[]): Rect[] {
  const merged = [...rects];
  let joined = true;
  // A grown rectangle may reach one it was tested against before: go again until none joins.
  while (joined) {
    joined = false;
    for (let i = 0; i < merged.length && !joined; i += 1) {
      for (let j = i + 1; j < merged.length; j += 1) {
        if (overlaps(merged[i]!, merged[j]!)) {
          merged[i] = union(merged[i]!, merged[j]!);
          merged.splice(j, 1);
          joined = true;
          break;
        }
      }
    }
  }
  return merged;
}

export interface PackedPieces {
  width: number;
  height: number;
  /** Where each rectangle, in the given order, lies in the sheet. */
  at: { x: number; y: number }[];
}

/**
 * Rectangles laid on one sheet as wide as the widest of them, in shelves
 * from the tallest down: far fewer pixels to encode and decode than one
 * rectangle under the other (short texts beside each other, not each on a
 * row as wide as the amount in words).
 */
export function packPieces(rects: readonly Pick<Rect, 'width' | 'height'>[]): PackedPieces {
  const width = Math.max(0, ...rects.map((rect) => rect.width));
  const order = rects.map((_, index) => index).sort((p, q) => rects[q]!.height - rects[p]!.height || p - q);
  const at: { x: number; y: number }[] = new Array(rects.length);
  let shelfTop = 0;
  let shelfHeight = 0;
  let x = 0;
  for (const index of order) {
    const rect = rects[index]!;
    if (x > 0 && x + rect.width > width) {
      shelfTop += shelfHeight;
      shelfHeight = 0;
      x = 0;
    }
    at[index] = { x, y: shelfTop };
    x += rect.width;
    shelfHeight = Math.max(shelfHeight, rect.height);
  }
  return { width, height: shelfTop + shelfHeight, at };
}
