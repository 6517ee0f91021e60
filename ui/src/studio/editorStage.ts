// Size of the quad editor's stage, its zoom, and where the image lies on it.

import type { ImageBounds } from './cornerQuad';

export const NARROWEST_STAGE_PX = 720;
export const ZOOM_STEP_PX = 120;
export const LARGEST_ZOOM_PX = 720;
/** Room beside the image so a corner handle at the image edge can still be grabbed whole. */
export const STAGE_SIDE_MARGIN_PX = 44;
export const NARROWEST_FITTED_IMAGE_PX = 220;
export const EMPTY_STAGE_HEIGHT_PX = 480;
/**
 * What the stage leaves of the window's height for its toolbar ("Continue")
 * and the page around it, so all four corners and "Continue" can be on
 * screen together; a taller photo is fitted by its height instead.
 */
export const STAGE_WINDOW_RESERVE_PX = 132;
export const LOWEST_STAGE_HEIGHT_CAP_PX = 320;

export interface NaturalSize {
  width: number;
  height: number;
}

/** The measuring box's width as the stage uses it. */
export function containerWidthFrom(clientWidth: number): number {
  return Math.max(NARROWEST_STAGE_PX, Math.floor(clientWidth));
}

export function stageWidthFor(containerWidth: number, zoom: number): number {
  return Math.max(NARROWEST_STAGE_PX, containerWidth + zoom);
}

/**
 * The tallest the stage may be in a window this high: the window less the
 * toolbar's room, and taller by the zoom's share, so zooming in still
 * enlarges the image (the frame then scrolls).
 */
export function stageHeightCap(windowHeight: number, zoom: number, image: NaturalSize | null): number {
  const base = Math.max(LOWEST_STAGE_HEIGHT_CAP_PX, Math.floor(windowHeight) - STAGE_WINDOW_RESERVE_PX);
  if (!image || image.width <= 0) return base;
  return base + Math.max(0, Math.round((zoom / image.width) * image.height));
}

export function stageHeightFor(stageWidth: number, image: NaturalSize | null, heightCap = Number.POSITIVE_INFINITY): number {
  if (!image || image.width <= 0) return EMPTY_STAGE_HEIGHT_PX;
  return Math.min(Math.round((stageWidth / image.width) * image.height), Math.floor(heightCap));
}

export function fitImageBounds(image: NaturalSize, stageWidth: number, stageHeight: number): ImageBounds {
  const byWidth = Math.max(NARROWEST_FITTED_IMAGE_PX, stageWidth - 2 * STAGE_SIDE_MARGIN_PX) / image.width;
  // A stage cut down to the window's height fits the image by its height,
  // with the same margin above and below that the sides have.
  const cutDown = stageHeight < Math.round((stageWidth / image.width) * image.height);
  const byHeight = Math.max(1, stageHeight - 2 * STAGE_SIDE_MARGIN_PX) / image.height;
  const scale = cutDown ? Math.min(byWidth, byHeight) : byWidth;
  const width = image.width * scale;
  const height = image.height * scale;
  return { x: (stageWidth - width) / 2, y: (stageHeight - height) / 2, width, height };
}

export function increasedZoom(zoom: number): number {
  return Math.min(zoom + ZOOM_STEP_PX, LARGEST_ZOOM_PX);
}

/** Never below what keeps the stage 720 px wide. */
export function decreasedZoom(zoom: number, containerWidth: number): number {
  return Math.max(zoom - ZOOM_STEP_PX, NARROWEST_STAGE_PX - containerWidth);
}

export const canIncreaseZoom = (zoom: number) => zoom < LARGEST_ZOOM_PX;
export const canDecreaseZoom = (stageWidth: number) => stageWidth > NARROWEST_STAGE_PX;
