// The override editor's stage: its size from the measured container, the
// boxes in stage pixels, and how a box moves and resizes within the stage.
// Boxes are stored back as fractions of the stage, so of the image.

import { fieldFontSizePt, pointsToPixels, type TemplateField } from '@/engine';

export const OVERRIDE_STAGE_MIN_WIDTH = 720;
export const OVERRIDE_STAGE_MAX_WIDTH = 1000;
/** Before the container is first measured. */
export const OVERRIDE_STAGE_START_WIDTH = 720;
const BOX_MIN_WIDTH_PX = 36;
const BOX_MIN_HEIGHT_PX = 20;

export interface OverrideStage {
  width: number;
  height: number;
  /** Stage pixels per image pixel. */
  scale: number;
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

export type Corner = 'top-left' | 'top-right' | 'bottom-right' | 'bottom-left';
export const CORNERS: readonly Corner[] = ['top-left', 'top-right', 'bottom-right', 'bottom-left'];

/** Clamped into [low, high]; where low exceeds high, high wins. */
const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

/** The measured container's width, rounded down, within 720–1000; a narrower container scrolls. */
export function overrideStageWidth(containerWidth: number): number {
  return clamp(Math.floor(containerWidth), OVERRIDE_STAGE_MIN_WIDTH, OVERRIDE_STAGE_MAX_WIDTH);
}

export function overrideStage(width: number, image: { imageWidth: number; imageHeight: number }): OverrideStage {
  return {
    width,
    height: Math.round(width / (image.imageWidth / image.imageHeight)),
    scale: width / image.imageWidth,
  };
}

export function stageBox(field: Pick<TemplateField, 'x' | 'y' | 'width' | 'height'>, stage: OverrideStage): Box {
  return { x: field.x * stage.width, y: field.y * stage.height, width: field.width * stage.width, height: field.height * stage.height };
}

/** Room for one line of the field's text, and never less than 20 px. */
export function minimumBoxHeight(field: Pick<TemplateField, 'fontSize'>, defaultFontSize: number, scale: number): number {
  return Math.max(pointsToPixels(fieldFontSizePt(field, defaultFontSize)) * scale + 10 * scale, BOX_MIN_HEIGHT_PX);
}

/** A dragged box stays wholly on the stage. */
export function boundDraggedBox(position: Point, box: Pick<Box, 'width' | 'height'>, stage: OverrideStage): Point {
  return {
    x: clamp(position.x, 0, Math.max(stage.width - box.width, 0)),
    y: clamp(position.y, 0, Math.max(stage.height - box.height, 0)),
  };
}

/** A dropped box's new corner as fractions; its size does not change. */
export function droppedPosition(position: Point, stage: OverrideStage): Pick<TemplateField, 'x' | 'y'> {
  return { x: clamp(position.x / stage.width, 0, 1), y: clamp(position.y / stage.height, 0, 1) };
}

/** A corner handle is dragged within the stage. */
export function boundHandle(position: Point, stage: OverrideStage): Point {
  return { x: clamp(position.x, 0, stage.width), y: clamp(position.y, 0, stage.height) };
}

export function cornerPoint(box: Box, corner: Corner): Point {
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  return {
    'top-left': { x: box.x, y: box.y },
    'top-right': { x: right, y: box.y },
    'bottom-right': { x: right, y: bottom },
    'bottom-left': { x: box.x, y: bottom },
  }[corner];
}

/**
 * The box after its corner handle moved to `pointer`, the opposite corner
 * held. A handle dragged past the opposite side does not turn the box over:
 * the box keeps its minimum size and follows the handle.
 */
export function resizedBox(box: Box, corner: Corner, pointer: Point, stage: OverrideStage, minimumHeight: number): Box {
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  const { x: px, y: py } = pointer;
  const raw = {
    'top-left': { x: px, y: py, width: right - px, height: bottom - py },
    'top-right': { x: box.x, y: py, width: px - box.x, height: bottom - py },
    'bottom-right': { x: box.x, y: box.y, width: px - box.x, height: py - box.y },
    'bottom-left': { x: px, y: box.y, width: right - px, height: py - box.y },
  }[corner];
  let width = clamp(raw.width, BOX_MIN_WIDTH_PX, stage.width);
  let height = clamp(raw.height, minimumHeight, stage.height);
  const x = clamp(raw.x, 0, Math.max(stage.width - width, 0));
  const y = clamp(raw.y, 0, Math.max(stage.height - height, 0));
  width = Math.min(width, stage.width - x);
  height = Math.min(height, stage.height - y);
  return { x, y, width, height };
}

export function boxFractions(box: Box, stage: OverrideStage): Pick<TemplateField, 'x' | 'y' | 'width' | 'height'> {
  return { x: box.x / stage.width, y: box.y / stage.height, width: box.width / stage.width, height: box.height / stage.height };
}
