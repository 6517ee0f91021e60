// One set of units for the whole engine: font sizes in points, layout in
// pixels of the cheque image (CSS pixels on screen), paper in millimetres.

export const POINTS_PER_INCH = 72;
export const PIXELS_PER_INCH = 96;
export const MILLIMETRES_PER_INCH = 25.4;

/** A4, the sheet of a template that states none. */
export const DEFAULT_PAGE_WIDTH_MM = 210;
export const DEFAULT_PAGE_HEIGHT_MM = 297;

export const CHEQUE_FONT_FAMILY = 'Space Grotesk Variable';
export const CHEQUE_FONT_WEIGHT = 700;

/** The CSS/canvas font text of every cheque text at a size in pixels. */
export function chequeFont(fontSizePx: number): string {
  return `${CHEQUE_FONT_WEIGHT} ${fontSizePx}px "${CHEQUE_FONT_FAMILY}"`;
}

export function pointsToPixels(points: number): number {
  return (points * PIXELS_PER_INCH) / POINTS_PER_INCH;
}

/** Hundredths of a millimetre are far below what a printer can place. */
export function roundTo2(value: number): number {
  return Math.round(value * 100) / 100;
}

export function pixelsToMillimetres(pixels: number): number {
  return roundTo2((pixels / PIXELS_PER_INCH) * MILLIMETRES_PER_INCH);
}

export function millimetresToPixels(millimetres: number): number {
  return (millimetres / MILLIMETRES_PER_INCH) * PIXELS_PER_INCH;
}

export function isPositiveNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0;
}

export function isFiniteNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}
