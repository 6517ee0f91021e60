// The cheque's physical size, the A4 page it is centred on, and the short
// label the template list shows.

import { DEFAULT_PAGE_HEIGHT_MM, DEFAULT_PAGE_WIDTH_MM, MILLIMETRES_PER_INCH, PIXELS_PER_INCH, roundTo2 } from '@/engine/units';
import type { ProcessedChequeImage } from './processedChequeImage';

export interface PrintGeometry {
  chequeWidthMm: number;
  chequeHeightMm: number;
}

export const PAGE_WIDTH_MM = DEFAULT_PAGE_WIDTH_MM;
export const PAGE_HEIGHT_MM = DEFAULT_PAGE_HEIGHT_MM;
/** A metre is beyond any cheque; the cap keeps a slipped digit from allocating a huge preview. */
export const MILLIMETRE_INPUT_LIMIT = 1000;

export const PRINT_GEOMETRY_MESSAGE = 'Enter the cheque width and height in millimetres.';

const positiveOr = (value: number | null | undefined, fallback: number) =>
  typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : fallback;

const pixelsToMm = (pixels: number, dpi: number | null | undefined) =>
  roundTo2((pixels / positiveOr(dpi, PIXELS_PER_INCH)) * MILLIMETRES_PER_INCH);

/**
 * The size the image's pixels stand for. The editor's images measure the
 * cheque the corners enclose; an image without that (a stored template's)
 * measures its whole source. A source without a stated resolution counts as
 * 96 dpi.
 */
export function derivedPrintGeometry(image: ProcessedChequeImage): PrintGeometry {
  const region = image.chequeRegion;
  if (region) {
    return { chequeWidthMm: pixelsToMm(region.widthPx, region.dpiX), chequeHeightMm: pixelsToMm(region.heightPx, region.dpiY) };
  }
  return {
    chequeWidthMm: pixelsToMm(image.originalWidth ?? image.width, image.originalDpiX),
    chequeHeightMm: pixelsToMm(image.originalHeight ?? image.height, image.originalDpiY),
  };
}

/** Offsets that centre the cheque on the A4 page; a cheque larger than the page starts at its edge. */
export function centringOffsets(geometry: PrintGeometry): { offsetLeftMm: number; offsetTopMm: number } {
  return {
    offsetLeftMm: roundTo2(Math.max((PAGE_WIDTH_MM - geometry.chequeWidthMm) / 2, 0)),
    offsetTopMm: roundTo2(Math.max((PAGE_HEIGHT_MM - geometry.chequeHeightMm) / 2, 0)),
  };
}

export function chequeSizeLabel(geometry: PrintGeometry): string {
  return `${geometry.chequeWidthMm.toFixed(1)} × ${geometry.chequeHeightMm.toFixed(1)} mm`;
}

/** What a millimetre input hands on for the text typed into it: empty or not a number counts as 0. */
export function millimetreInputValue(text: string): number {
  const value = text.trim() === '' ? 0 : Number(text);
  if (Number.isNaN(value)) return 0;
  return Math.min(Math.max(value, 0), MILLIMETRE_INPUT_LIMIT);
}

/** A template cannot be saved without a real size to print it at. */
export function printGeometryError(geometry: PrintGeometry): string | null {
  const usable = (value: number) => Number.isFinite(value) && value > 0;
  return usable(geometry.chequeWidthMm) && usable(geometry.chequeHeightMm) ? null : PRINT_GEOMETRY_MESSAGE;
}
