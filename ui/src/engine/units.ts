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

/**
 * The number as the decimal it is written as (its shortest text): an integer
 * count of units of 10^−scale. 36.5 is 365 at scale 1.
 */
function decimalUnits(value: number): { units: bigint; scale: number } {
  const [mantissa = '0', exponentText = '0'] = String(value).toLowerCase().split('e');
  const [whole = '0', fraction = ''] = mantissa.split('.');
  const exponent = parseInt(exponentText, 10);
  const units = BigInt(`${whole}${fraction}`);
  const scale = fraction.length - exponent;
  return scale >= 0 ? { units, scale } : { units: units * 10n ** BigInt(-scale), scale: 0 };
}

/**
 * Millimetres to the hundredth, exactly: hundredths = px × 2,540 / 96 with
 * halves rounded away from zero, in integers. Through binary floating point
 * 38 exact halves between 0 and 3,000 px came out a hundredth low (36 px
 * gave 9.52 for 9.525).
 */
export function pixelsToMillimetres(pixels: number): number {
  if (!Number.isFinite(pixels)) return Number.NaN;
  const { units, scale } = decimalUnits(pixels);
  const negative = units < 0n;
  const numerator = (negative ? -units : units) * 2540n;
  const denominator = BigInt(PIXELS_PER_INCH) * 10n ** BigInt(scale);
  const hundredths = (2n * numerator + denominator) / (2n * denominator);
  const value = Number(hundredths) / 100;
  return negative ? -value : value;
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
