// The two bars of a crossing on a preview drawn at some scale of the cheque
// image: the engine's bars, which clear the text's ink as the print does.

import { crossingBars } from '@/engine/field-plan';
import { measureTextInk, type InkMeasurer } from '@/engine/ink';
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
  /** The text's inset from the box's left edge and its top, drawing pixels. */
  inset: number;
  textTop: number;
  fontSizePx: number;
  measure: TextMeasurer;
  measureInk?: InkMeasurer;
}

/** The bars in the field box's own coordinates; none when no width is left for them. */
export function crossingBarRects(input: CrossingBarInput): BarRect[] {
  const { text, fieldWidth, fieldHeight, inset, textTop, fontSizePx, measure, measureInk = measureTextInk } = input;
  const scale = input.scale > 0 ? input.scale : 1;
  const size = fontSizePx / scale;
  const bars = crossingBars({
    box: { width: fieldWidth / scale, height: fieldHeight / scale },
    textBox: { x: inset / scale, y: textTop / scale },
    textWidth: measure(text, size),
    drawnFontSizePx: size,
    ink: measureInk(text, size),
  });
  if (!bars) return [];
  const rect = (top: number): BarRect => ({ x: bars.left * scale, y: top * scale, width: bars.width * scale, height: bars.thickness * scale });
  return [rect(bars.top), rect(bars.bottomTop)];
}
