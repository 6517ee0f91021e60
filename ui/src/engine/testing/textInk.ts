// Test-only: where a cheque text's ink lies in a picture of it, so a screen
// drawing can be held against the printed raster pixel by pixel. The text
// colour "#07152d" is bluer than anything else a cheque drawing holds (white
// paper, the grey-black crossing bars, a cream test image), so a pixel
// counts as ink when its blue stands out over its red.

import type { PixelBox, PlannedField } from '../field-plan';
import { cheque, field, template } from '../test-fixtures';

export interface InkBounds {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export interface Picture {
  width: number;
  height: number;
  data: Uint8ClampedArray;
}

export function pictureOf(canvas: HTMLCanvasElement): Picture {
  const { data } = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height);
  return { width: canvas.width, height: canvas.height, data };
}

/** An image (a rendered PNG, a screen capture) decoded onto a canvas of its own size. */
export async function imageCanvas(url: string): Promise<HTMLCanvasElement> {
  const image = new Image();
  image.src = url;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  canvas.getContext('2d')!.drawImage(image, 0, 0);
  return canvas;
}

export async function pictureOfImage(url: string): Promise<Picture> {
  return pictureOf(await imageCanvas(url));
}

/** The ink's bounds, in image pixels, within a region given in image pixels of a picture drawn `scale` pixels per image pixel. */
export function inkBounds(picture: Picture, region: PixelBox, scale: number): InkBounds | null {
  const x0 = Math.max(0, Math.floor(region.left * scale));
  const y0 = Math.max(0, Math.floor(region.top * scale));
  const x1 = Math.min(picture.width, Math.ceil((region.left + region.width) * scale));
  const y1 = Math.min(picture.height, Math.ceil((region.top + region.height) * scale));
  let bounds: InkBounds | null = null;
  for (let y = y0; y < y1; y += 1) {
    for (let x = x0; x < x1; x += 1) {
      const at = (y * picture.width + x) * 4;
      if (picture.data[at + 2]! - picture.data[at]! < 12) continue;
      bounds = bounds
        ? { top: Math.min(bounds.top, y), bottom: Math.max(bounds.bottom, y + 1), left: Math.min(bounds.left, x), right: Math.max(bounds.right, x + 1) }
        : { top: y, bottom: y + 1, left: x, right: x + 1 };
    }
  }
  return bounds && { top: bounds.top / scale, bottom: bounds.bottom / scale, left: bounds.left / scale, right: bounds.right / scale };
}

/** Room around a field box in which its text's ink may lie: a line of the drawn size above and below, and any distance to the right. */
export function inkRegion(box: PixelBox, drawnFontSizePx: number, imageWidth: number): PixelBox {
  return { left: box.left, top: box.top - drawnFontSizePx, width: imageWidth - box.left, height: box.height + 2 * drawnFontSizePx };
}

// Tight boxes, 19 image pixels high (the default crossing box), wide enough
// that no size from 10 to 24 pt is shrunk much: texts whose descenders and
// ascenders reach past the box, "Å" above and "gjpqy" below.
export const glyphTemplate = (points: number) =>
  template({
    imageWidth: 560,
    imageHeight: 238,
    fontSize: points,
    fields: [
      field('crossing', { x: 0.08, y: 0.16, width: 0.28, height: 0.08 }),
      field('memo', { x: 0.05, y: 0.6, width: 0.9, height: 0.08 }),
    ],
  });
/** Every size the editors offer, 10 to 24 pt. */
export const GLYPH_POINT_SIZES = Array.from({ length: 15 }, (_, index) => [10 + index] as const);
export const glyphCheque = cheque({ crossing: 'A/C Payee', memo: 'A/C Payee Ågjpqy' });

/** How far a screen drawing's text ink may stand from the print's, in image pixels: the screen puts a text's baseline on a whole pixel, the canvas does not. A cut descender or ascender is off by three pixels and more. */
export const INK_TOLERANCE_PX = 1.5;

export interface DrawnPicture {
  picture: Picture;
  /** Picture pixels per image pixel. */
  scale: number;
}

/**
 * Every planned field's text ink in a screen drawing against the printed
 * raster: an edge (top, bottom, left, right) that stands off by more than
 * the tolerance, or a text the print inks and the screen does not, is
 * answered as a sentence; nothing when the screen shows what the paper gets.
 */
export function inkMismatches(printed: DrawnPicture, shown: DrawnPicture, plan: readonly PlannedField[], imageWidth: number): string[] {
  const mismatches: string[] = [];
  for (const planned of plan) {
    const region = inkRegion(planned.box, planned.drawnFontSizePx, imageWidth);
    const paper = inkBounds(printed.picture, region, printed.scale);
    if (!paper) continue;
    const screen = inkBounds(shown.picture, region, shown.scale);
    if (!screen) {
      mismatches.push(`${planned.key}: no ink on screen`);
      continue;
    }
    for (const edge of ['top', 'bottom', 'left', 'right'] as const) {
      if (Math.abs(screen[edge] - paper[edge]) > INK_TOLERANCE_PX) {
        mismatches.push(`${planned.key} ${edge}: ${screen[edge].toFixed(2)} on screen, ${paper[edge].toFixed(2)} on paper`);
      }
    }
  }
  return mismatches;
}
