// A generated photograph of a blank cheque lying on a desk: a dark desk, the
// cream cheque with a border and printed rules, and a coloured mark in each
// of its corners (red top left, green top right, blue bottom right, yellow
// bottom left), so a scenario can tell from the corrected image whether the
// corners were placed and the image turned the right way.

import { encodePng, type Rgb } from './png';

export interface ChequeRegion {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const CHEQUE_MARKS = { tl: [220, 40, 40], tr: [40, 170, 60], br: [40, 70, 210], bl: [230, 200, 30] } as const;
export const DESK: Rgb = [38, 44, 58];
export const PAPER: Rgb = [246, 240, 222];
const INK: Rgb = [30, 34, 60];

/** The photo as PNG; `quarterTurns` turns the whole photo clockwise after drawing. */
export function chequePhoto(width: number, height: number, cheque: ChequeRegion, quarterTurns: 0 | 1 = 0): Buffer {
  const mark = Math.round(Math.min(cheque.width, cheque.height) * 0.12);
  const border = Math.max(2, Math.round(cheque.height * 0.015));
  const colourAt = (x: number, y: number): Rgb => {
    const u = x - cheque.x;
    const v = y - cheque.y;
    if (u < 0 || v < 0 || u >= cheque.width || v >= cheque.height) return DESK;
    const left = u < mark;
    const right = u >= cheque.width - mark;
    const top = v < mark;
    const bottom = v >= cheque.height - mark;
    if (top && left) return [...CHEQUE_MARKS.tl];
    if (top && right) return [...CHEQUE_MARKS.tr];
    if (bottom && right) return [...CHEQUE_MARKS.br];
    if (bottom && left) return [...CHEQUE_MARKS.bl];
    if (u < border || v < border || u >= cheque.width - border || v >= cheque.height - border) return INK;
    const rule = [0.35, 0.55, 0.75].some((at) => Math.abs(v - at * cheque.height) < border / 2 + 0.5);
    return rule && u > cheque.width * 0.1 && u < cheque.width * 0.8 ? INK : PAPER;
  };
  if (quarterTurns === 0) return encodePng(width, height, colourAt);
  // Turned clockwise: the new (x, y) shows the old (y, height′ − 1 − x).
  return encodePng(height, width, (x, y) => colourAt(y, height - 1 - x));
}
