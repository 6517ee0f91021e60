// The two bars of a crossing, drawn above and below its text across the
// field box, as the printed cheque shows them.

import type { TextMeasurer } from '@/engine/measure';

export interface BarRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface CrossingBarInput {
  text: string;
  /** The field box in drawing pixels. */
  fieldWidth: number;
  fieldHeight: number;
  /** Drawing pixels per image pixel. */
  scale: number;
  /** The text's inset from the box's left edge. */
  inset: number;
  fontSizePx: number;
  measure: TextMeasurer;
}

/** The bars in the field box's own coordinates; none when no width is left for them. */
export function crossingBarRects(input: CrossingBarInput): BarRect[] {
  const { text, fieldWidth, fieldHeight, scale, inset, fontSizePx, measure } = input;
  const pad = Math.max(6 * scale, 3);
  const thickness = Math.max(Math.min(fieldHeight * 0.12, 8 * scale), 3 * scale);
  const left = Math.max(inset - pad, 0);
  const width = Math.min(measure(text, fontSizePx) + 2 * pad, Math.max(fieldWidth - left, 0));
  if (!(width > 0)) return [];
  return [
    { x: left, y: 0, width, height: thickness },
    { x: left, y: fieldHeight - thickness, width, height: thickness },
  ];
}
