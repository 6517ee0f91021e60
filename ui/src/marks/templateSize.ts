// How large a template is shown beside others, and how its size is written.
// A template without its cheque size in millimetres falls back to its image
// pixels; the numbers are compared as they are (so it usually counts as the
// largest), which is what the pickers and the chequebook editor agree on.

import type { ChequeTemplate } from '@/data';

type Sized = Pick<ChequeTemplate, 'chequeWidthMm' | 'chequeHeightMm' | 'imageWidth' | 'imageHeight'>;

export interface DisplaySize {
  width: number;
  height: number;
}

export interface TemplateCardLayout {
  widthPx: number;
  aspectRatio: number;
}

/** The widest card and the tallest card of a list fit these. */
export const CARD_MAX_WIDTH_PX = 360;
export const CARD_MAX_HEIGHT_PX = 220;

function positive(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0;
}

function finite(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function templateDisplaySize(template: Sized): DisplaySize {
  return {
    width: positive(template.chequeWidthMm) ? template.chequeWidthMm : finite(template.imageWidth),
    height: positive(template.chequeHeightMm) ? template.chequeHeightMm : finite(template.imageHeight),
  };
}

export function templateDisplayArea(template: Sized): number {
  const { width, height } = templateDisplaySize(template);
  return width * height;
}

/** One layout per template, in the list's order, all drawn at the one scale that fits the largest. */
export function scaleTemplateCards(templates: readonly Sized[]): TemplateCardLayout[] {
  const sizes = templates.map(templateDisplaySize);
  const widest = Math.max(1, ...sizes.map((size) => size.width));
  const tallest = Math.max(1, ...sizes.map((size) => size.height));
  const factor = Math.min(CARD_MAX_WIDTH_PX / widest, CARD_MAX_HEIGHT_PX / tallest);
  return sizes.map(({ width, height }) => ({
    widthPx: Math.round(width * factor),
    aspectRatio: width / Math.max(height, 1),
  }));
}

/** One decimal at most: 88.96 reads 89, 99.5 stays 99.5. */
function millimetres(value: number): string {
  return String(Math.round(value * 10) / 10);
}

/**
 * "203.2 × 89 mm". A template saved without its size in millimetres (only
 * older or foreign records) shows its image size in pixels instead, the
 * same numbers it is scaled and sorted by.
 */
export function templateSizeLabel(template: Sized): string {
  if (positive(template.chequeWidthMm) && positive(template.chequeHeightMm)) {
    return `${millimetres(template.chequeWidthMm)} × ${millimetres(template.chequeHeightMm)} mm`;
  }
  const { width, height } = templateDisplaySize(template);
  return `${Math.round(width)} × ${Math.round(height)} px`;
}

/** The template list's label: always one decimal ("148.2 × 63.0 mm"). */
export function chequeSizeLabel(template: Pick<ChequeTemplate, 'chequeWidthMm' | 'chequeHeightMm'>): string {
  return `${finite(template.chequeWidthMm).toFixed(1)} × ${finite(template.chequeHeightMm).toFixed(1)} mm`;
}
