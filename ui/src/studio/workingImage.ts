// The image the quad editor draws and turns: the loaded source, or a canvas
// holding a smaller or turned copy of it.

import { workingImageSize } from './chequeImageFile';
import type { NaturalSize } from './editorStage';

export type WorkingImage = HTMLImageElement | HTMLCanvasElement;

export function naturalSizeOf(image: WorkingImage): NaturalSize {
  return image instanceof HTMLImageElement
    ? { width: image.naturalWidth, height: image.naturalHeight }
    : { width: image.width, height: image.height };
}

/**
 * A source with a long side above 4096 px is drawn once onto a smaller
 * canvas; every later draw, turn and warp reads that copy.
 */
export function makeWorkingCopy(source: HTMLImageElement): WorkingImage {
  const natural = naturalSizeOf(source);
  const size = workingImageSize(natural.width, natural.height);
  if (size.width === natural.width && size.height === natural.height) return source;
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) return source;
  context.imageSmoothingQuality = 'high';
  context.drawImage(source, 0, 0, size.width, size.height);
  return canvas;
}

/**
 * The image turned by a quarter turn (positive clockwise on screen), drawn on
 * a canvas that is used as it is: going through a PNG data URL and a new
 * image element took 1.8 s for 4000 × 3000.
 */
export function rotateImageQuarter(image: WorkingImage, degrees: number): WorkingImage {
  const { width, height } = naturalSizeOf(image);
  const quarter = Math.abs(degrees) % 180 === 90;
  const canvas = document.createElement('canvas');
  canvas.width = quarter ? height : width;
  canvas.height = quarter ? width : height;
  const context = canvas.getContext('2d');
  if (!context) return image;
  context.translate(canvas.width / 2, canvas.height / 2);
  context.rotate((degrees * Math.PI) / 180);
  context.drawImage(image, -width / 2, -height / 2, width, height);
  return canvas;
}
