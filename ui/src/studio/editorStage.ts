// Size of the quad editor's stage, its zoom, and where the image lies on it.

import type { ImageBounds } from './cornerQuad';

export const NARROWEST_STAGE_PX = 720;
export const ZOOM_STEP_PX = 120;
export const LARGEST_ZOOM_PX = 720;
/** Room beside the image so a corner handle at the image edge can still be grabbed whole. */
export const STAGE_SIDE_MARGIN_PX = 44;
export const NARROWEST_FITTED_IMAGE_PX = 220;
export const EMPTY_STAGE_HEIGHT_PX = 480;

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

export function stageHeightFor(stageWidth: number, image: NaturalSize | null): number {
  if (!image || image.width <= 0) return EMPTY_STAGE_HEIGHT_PX;
  return Math.round((stageWidth / image.width) * image.height);
}

export function fitImageBounds(image: NaturalSize, stageWidth: number, stageHeight: number): ImageBounds {
  const scale = Math.max(NARROWEST_FITTED_IMAGE_PX, stageWidth - 2 * STAGE_SIDE_MARGIN_PX) / image.width;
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
