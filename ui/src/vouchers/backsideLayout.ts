// The backside screen's geometry: its canvas, the text box on it, the count
// of pages and the print image's resolution.

import { computeChequeGeometry } from '@/engine/geometry';
import { pointsToPixels } from '@/engine/units';
import type { ChequeTemplate } from '@/engine/types';

export const BACKSIDE_MAX_CANVAS_WIDTH = 860;
export const BACKSIDE_CAPTURE_SCALE = 3;
/** The print image is never wider than this: about three times a 1,600 px cheque image. */
export const BACKSIDE_MAX_CAPTURE_WIDTH = 4800;
export const BACKSIDE_MIN_BOX_WIDTH = 120;
export const BACKSIDE_MIN_BOX_HEIGHT = 48;
/** Height over width of a canvas for a template without image size. */
export const BACKSIDE_FALLBACK_ASPECT = 0.42;
/** A job holds at most 500 cheques; a typed count cannot ask for more pages. */
export const BACKSIDE_MAX_COUNT = 500;
export const BACKSIDE_MIN_FONT_PT = 8;
export const BACKSIDE_MAX_FONT_PT = 72;
export const BACKSIDE_DEFAULT_FONT_PT = 18;
export const BACKSIDE_PLACEHOLDER = 'Your text here';

/** A box as fractions of the canvas width and height. */
export interface BacksideBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const DEFAULT_BACKSIDE_BOX: Readonly<BacksideBox> = Object.freeze({ x: 0.12, y: 0.34, width: 0.76, height: 0.22 });

type ImageSize = Pick<ChequeTemplate, 'imageWidth' | 'imageHeight'>;

/** The first canvas width: the image's, at most 860 px. */
export function initialBacksideCanvasWidth(template: ImageSize): number {
  const width = template.imageWidth;
  return Number.isFinite(width) && width > 0 ? Math.min(width, BACKSIDE_MAX_CANVAS_WIDTH) : BACKSIDE_MAX_CANVAS_WIDTH;
}

/** The canvas has the cheque image's aspect; without an image size, 0.42 of its width. */
export function backsideCanvasHeight(canvasWidth: number, template: ImageSize): number {
  const { imageWidth, imageHeight } = template;
  if (!(imageWidth > 0) || !(imageHeight > 0)) return canvasWidth * BACKSIDE_FALLBACK_ASPECT;
  return (canvasWidth * imageHeight) / imageWidth;
}

/** Pages to print: the whole part of a finite number, 1 to 500; anything else 1. */
export function backsideCount(value: number): number {
  if (!Number.isFinite(value)) return 1;
  return Math.min(BACKSIDE_MAX_COUNT, Math.max(1, Math.floor(value)));
}

/** The count in force for the "Number of cheques" field's text. */
export function backsideCountOfText(text: string): number {
  return backsideCount(Number(text));
}

export function backsideCountNote(count: number): string {
  return `${count} backside page${count === 1 ? '' : 's'} will be sent to print.`;
}

/** A box in canvas pixels. */
export interface PixelBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The box kept inside a W × H canvas and never smaller than 120 × 48 px (nor larger than the canvas). */
export function clampBacksideBox(box: PixelBox, canvasWidth: number, canvasHeight: number): PixelBox {
  const width = Math.min(Math.max(box.width, BACKSIDE_MIN_BOX_WIDTH), canvasWidth);
  const height = Math.min(Math.max(box.height, BACKSIDE_MIN_BOX_HEIGHT), canvasHeight);
  const x = Math.min(Math.max(box.x, 0), Math.max(0, canvasWidth - width));
  const y = Math.min(Math.max(box.y, 0), Math.max(0, canvasHeight - height));
  return { x, y, width: Math.min(width, canvasWidth - x), height: Math.min(height, canvasHeight - y) };
}

export type BacksideHandle = 'top-left' | 'top-right' | 'bottom-right' | 'bottom-left';
export const BACKSIDE_HANDLES: readonly BacksideHandle[] = ['top-left', 'top-right', 'bottom-right', 'bottom-left'];

/** Where a handle sits on a box. */
export function handlePosition(handle: BacksideHandle, box: PixelBox): { x: number; y: number } {
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  switch (handle) {
    case 'top-left':
      return { x: box.x, y: box.y };
    case 'top-right':
      return { x: right, y: box.y };
    case 'bottom-right':
      return { x: right, y: bottom };
    default:
      return { x: box.x, y: bottom };
  }
}

/**
 * The box rebuilt from a dragged handle and the opposite corner, which stays
 * put; a handle dragged past that corner leaves the smallest box.
 */
export function resizeBacksideBox(
  handle: BacksideHandle,
  pointer: { x: number; y: number },
  box: PixelBox,
  canvasWidth: number,
  canvasHeight: number,
): PixelBox {
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  let next: PixelBox;
  switch (handle) {
    case 'top-left':
      next = { x: pointer.x, y: pointer.y, width: right - pointer.x, height: bottom - pointer.y };
      break;
    case 'top-right':
      next = { x: box.x, y: pointer.y, width: pointer.x - box.x, height: bottom - pointer.y };
      break;
    case 'bottom-right':
      next = { x: box.x, y: box.y, width: pointer.x - box.x, height: pointer.y - box.y };
      break;
    default:
      next = { x: pointer.x, y: box.y, width: right - pointer.x, height: pointer.y - box.y };
  }
  return clampBacksideBox(next, canvasWidth, canvasHeight);
}

export const toPixelBox = (box: BacksideBox, canvasWidth: number, canvasHeight: number): PixelBox => ({
  x: box.x * canvasWidth,
  y: box.y * canvasHeight,
  width: box.width * canvasWidth,
  height: box.height * canvasHeight,
});

export const toFractionBox = (box: PixelBox, canvasWidth: number, canvasHeight: number): BacksideBox =>
  canvasWidth > 0 && canvasHeight > 0
    ? { x: box.x / canvasWidth, y: box.y / canvasHeight, width: box.width / canvasWidth, height: box.height / canvasHeight }
    : { ...DEFAULT_BACKSIDE_BOX };

/** What the text box draws: its box in pixels, its text, inner margin and font size in pixels. */
export interface BacksideTextBox extends PixelBox {
  text: string;
  /** Blank text shows a placeholder on the canvas, which is never printed. */
  isPlaceholder: boolean;
  padding: number;
  fontSizePx: number;
}

export function backsideTextBox(
  canvasWidth: number,
  canvasHeight: number,
  text: string,
  box: BacksideBox,
  fontSizePt: number,
): BacksideTextBox {
  const pixels = toPixelBox(box, canvasWidth, canvasHeight);
  const trimmed = text.trim();
  return {
    ...pixels,
    text: trimmed === '' ? BACKSIDE_PLACEHOLDER : trimmed,
    isPlaceholder: trimmed === '',
    padding: Math.max(pixels.width * 0.08, 18),
    fontSizePx: Math.max(pointsToPixels(fontSizePt), 12),
  };
}

export function stepBacksideFont(fontSizePt: number, step: 1 | -1): number {
  return Math.min(BACKSIDE_MAX_FONT_PT, Math.max(BACKSIDE_MIN_FONT_PT, fontSizePt + step));
}

/**
 * The capture's pixel ratio: three times the template image over the canvas
 * (at least 1; 3 without a canvas), held so that the image stays within
 * 4,800 px: a larger PNG costs seconds to encode in the web view and prints
 * no finer.
 */
export function backsideCaptureRatio(templateImageWidth: number, canvasWidth: number): number {
  if (!(canvasWidth > 0)) return BACKSIDE_CAPTURE_SCALE;
  const width = templateImageWidth > 0 ? templateImageWidth : 0;
  const ratio = Math.max(1, (width / canvasWidth) * BACKSIDE_CAPTURE_SCALE);
  return Math.min(ratio, BACKSIDE_MAX_CAPTURE_WIDTH / canvasWidth);
}

/** "Current cheque size: 200.0 x 90.0 mm", the size the cheque prints at. */
export function chequeSizeLabel(template: Parameters<typeof computeChequeGeometry>[0]): string {
  const { chequeWidthMm, chequeHeightMm } = computeChequeGeometry(template);
  return `Current cheque size: ${chequeWidthMm.toFixed(1)} x ${chequeHeightMm.toFixed(1)} mm`;
}
