// The geometry of the field alignment stage: where each field's box lies in
// stage pixels, how far a box may be dragged or resized, and the fractions
// that are stored back. Boxes are kept inside the stage and never smaller than
// a line of text at the template's font size, so every stored box can print.

import type { TemplateField } from '@/engine/types';
import { FIELD_EDITOR_MAX_STAGE_WIDTH, fontSizeToEditorPixels } from './templateFields';

export const ALIGN_STAGE_MIN_WIDTH = 720;
export const FONT_SIZE_MIN_PT = 8;
export const FONT_SIZE_MAX_PT = 36;
export const FIELD_MIN_WIDTH_PX = 60;
const FIELD_MIN_HEIGHT_PX = 26;

export interface Point {
  x: number;
  y: number;
}

export interface StageBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface AlignStage {
  width: number;
  height: number;
  /** Stage pixels per pixel of the corrected image. */
  scale: number;
}

export type HandleCorner = 'tl' | 'tr' | 'br' | 'bl';
export const HANDLE_CORNERS: readonly HandleCorner[] = ['tl', 'tr', 'br', 'bl'];

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

/** The stage width a measured box allows. */
export function alignStageWidth(clientWidth: number): number {
  return clamp(Math.floor(clientWidth), ALIGN_STAGE_MIN_WIDTH, FIELD_EDITOR_MAX_STAGE_WIDTH);
}

export function alignStage(stageWidth: number, image: { width: number; height: number }): AlignStage {
  return {
    width: stageWidth,
    height: Math.round((stageWidth * image.height) / image.width),
    scale: stageWidth / image.width,
  };
}

export function fieldStageBox(field: Pick<TemplateField, 'x' | 'y' | 'width' | 'height'>, stage: AlignStage): StageBox {
  return {
    x: field.x * stage.width,
    y: field.y * stage.height,
    width: field.width * stage.width,
    height: field.height * stage.height,
  };
}

/** A box must hold one line at the template's size plus a little air (the override editor allows a lower floor). */
export function minimumFieldHeight(fontSizePt: number, scale: number, floorPx = FIELD_MIN_HEIGHT_PX): number {
  return Math.max(fontSizeToEditorPixels(fontSizePt, scale) + 10 * scale, floorPx);
}

/** Where a dragged box may be while it moves: wholly on the stage. */
export function boundBoxPosition(position: Point, box: Pick<StageBox, 'width' | 'height'>, stage: AlignStage): Point {
  return {
    x: clamp(position.x, 0, Math.max(stage.width - box.width, 0)),
    y: clamp(position.y, 0, Math.max(stage.height - box.height, 0)),
  };
}

/** Where a resize handle may be: anywhere on the stage. */
export function boundHandlePosition(position: Point, stage: AlignStage): Point {
  return { x: clamp(position.x, 0, stage.width), y: clamp(position.y, 0, stage.height) };
}

export function handlePosition(box: StageBox, corner: HandleCorner): Point {
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  switch (corner) {
    case 'tl':
      return { x: box.x, y: box.y };
    case 'tr':
      return { x: right, y: box.y };
    case 'br':
      return { x: right, y: bottom };
    case 'bl':
      return { x: box.x, y: bottom };
  }
}

export function clampFieldBox(
  box: StageBox,
  stage: AlignStage,
  minimumHeight: number,
  minimumWidth = FIELD_MIN_WIDTH_PX,
): StageBox {
  const width = Math.min(Math.max(box.width, minimumWidth), stage.width);
  const height = Math.min(Math.max(box.height, minimumHeight), stage.height);
  return {
    x: Math.min(Math.max(box.x, 0), Math.max(stage.width - width, 0)),
    y: Math.min(Math.max(box.y, 0), Math.max(stage.height - height, 0)),
    width,
    height,
  };
}

/**
 * The box after its `corner` handle moved to `pointer`: the opposite corner
 * stays. A handle dragged past the opposite corner leaves a box of the
 * minimum size at the pointer, never a negative one.
 */
export function resizeFromHandle(
  box: StageBox,
  corner: HandleCorner,
  pointer: Point,
  stage: AlignStage,
  minimumHeight: number,
  minimumWidth = FIELD_MIN_WIDTH_PX,
): StageBox {
  const right = box.x + box.width;
  const bottom = box.y + box.height;
  const raw: Record<HandleCorner, StageBox> = {
    tl: { x: pointer.x, y: pointer.y, width: right - pointer.x, height: bottom - pointer.y },
    tr: { x: box.x, y: pointer.y, width: pointer.x - box.x, height: bottom - pointer.y },
    br: { x: box.x, y: box.y, width: pointer.x - box.x, height: pointer.y - box.y },
    bl: { x: pointer.x, y: box.y, width: right - pointer.x, height: pointer.y - box.y },
  };
  return clampFieldBox(raw[corner], stage, minimumHeight, minimumWidth);
}

/** A stage box as the fractions a field stores. */
export function boxFractions(box: StageBox, stage: AlignStage): Pick<TemplateField, 'x' | 'y' | 'width' | 'height'> {
  return {
    x: box.x / stage.width,
    y: box.y / stage.height,
    width: box.width / stage.width,
    height: box.height / stage.height,
  };
}

/** The fractions of a dropped box's position; its size does not change. */
export function dropFractions(position: Point, stage: AlignStage): Pick<TemplateField, 'x' | 'y'> {
  return { x: clamp(position.x / stage.width, 0, 1), y: clamp(position.y / stage.height, 0, 1) };
}

export function replaceField(fields: readonly TemplateField[], key: string, change: Partial<TemplateField>): TemplateField[] {
  return fields.map((field) => (field.key === key ? { ...field, ...change } : field));
}

export function stepFontSize(fontSizePt: number, step: 1 | -1): number {
  return clamp(fontSizePt + step, FONT_SIZE_MIN_PT, FONT_SIZE_MAX_PT);
}
