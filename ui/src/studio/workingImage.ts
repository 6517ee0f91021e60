// The image the quad editor draws and turns: the loaded source, or a canvas
// holding a smaller or turned copy of it.

import { sizeWithin, WARP_SOURCE_LONG_SIDE_PX, WORKING_IMAGE_LONG_SIDE_PX } from './chequeImageFile';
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
  return reducedCopy(source, WORKING_IMAGE_LONG_SIDE_PX);
}

function reducedCopy<T extends WorkingImage>(image: T, longSideLimit: number): T | HTMLCanvasElement {
  const natural = naturalSizeOf(image);
  const size = sizeWithin(natural.width, natural.height, longSideLimit);
  if (size.width === natural.width && size.height === natural.height) return image;
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) return image;
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, 0, 0, size.width, size.height);
  return canvas;
}

const warpSources = new WeakMap<WorkingImage, { image: WorkingImage; scale: number }>();

/**
 * The copy the warp samples and its scale against `image`; made once per
 * working image (every turn makes a new one).
 */
export function warpSourceOf(image: WorkingImage): { image: WorkingImage; scale: number } {
  let source = warpSources.get(image);
  if (!source) {
    const copy = reducedCopy(image, WARP_SOURCE_LONG_SIDE_PX);
    source = { image: copy, scale: naturalSizeOf(copy).width / naturalSizeOf(image).width };
    warpSources.set(image, source);
  }
  return source;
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
