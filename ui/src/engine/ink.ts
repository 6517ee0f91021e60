import { measuringContext } from './measure';
import { chequeFont } from './units';

/**
 * Where a text's ink lies in the line box it is drawn in (a line as tall as
 * its font size, the baseline where HTML puts it): pixels below the line
 * box's top. The bottom often lies below the line box: descenders hang out.
 */
export interface TextInk {
  top: number;
  bottom: number;
}

export type InkMeasurer = (text: string, fontSizePx: number) => TextInk;

// Space Grotesk Variable at weight 700, in ems, as Chromium reports it: the
// line ascent and descent that place the baseline, and the extremes of the
// ink of its printable ASCII glyphs (brackets and the bar reach furthest;
// "A/C Payee" itself reaches 0.72 up and 0.20 down).
const LINE_ASCENT_EM = 0.98;
const LINE_DESCENT_EM = 0.29;
const INK_ASCENT_EM = 0.82;
const INK_DESCENT_EM = 0.25;

/** The baseline's distance from the top of a line box as tall as the font: half-leading, as CSS and the renderers place it. */
export function baselineInLine(fontSizePx: number, ascent: number, descent: number): number {
  return (fontSizePx + ascent - descent) / 2;
}

/** Without a canvas: any ASCII text in the cheque font, at the face's own extremes. */
export function estimateTextInk(_text: string, fontSizePx: number): TextInk {
  const baseline = baselineInLine(fontSizePx, LINE_ASCENT_EM * fontSizePx, LINE_DESCENT_EM * fontSizePx);
  return { top: baseline - INK_ASCENT_EM * fontSizePx, bottom: baseline + INK_DESCENT_EM * fontSizePx };
}

/** The ink of this text in the loaded cheque font; the face's extremes where the engine cannot say. */
export const measureTextInk: InkMeasurer = (text, fontSizePx) => {
  const context = measuringContext();
  if (!context) return estimateTextInk(text, fontSizePx);
  context.font = chequeFont(fontSizePx);
  const metrics = context.measureText(text);
  const known = [
    metrics.fontBoundingBoxAscent,
    metrics.fontBoundingBoxDescent,
    metrics.actualBoundingBoxAscent,
    metrics.actualBoundingBoxDescent,
  ].every(Number.isFinite);
  if (!known) return estimateTextInk(text, fontSizePx);
  const baseline = baselineInLine(fontSizePx, metrics.fontBoundingBoxAscent, metrics.fontBoundingBoxDescent);
  return { top: baseline - metrics.actualBoundingBoxAscent, bottom: baseline + metrics.actualBoundingBoxDescent };
};
