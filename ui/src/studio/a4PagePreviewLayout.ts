// Where the cheque and its field texts lie in the A4 page preview.

import { fieldTextBox } from '@/engine/geometry';
import type { TextMeasurer } from '@/engine/measure';
import type { TemplateField } from '@/engine/types';
import { crossingBarRects, type BarRect } from './crossingBars';
import { derivedPrintGeometry, PAGE_HEIGHT_MM, PAGE_WIDTH_MM, type PrintGeometry } from './printGeometry';
import type { ProcessedChequeImage } from './processedChequeImage';

export const A4_PREVIEW_LARGEST_WIDTH_PX = 544;
export const A4_PREVIEW_UNMEASURED_WIDTH_PX = 720;

export interface A4PreviewLayout {
  /** The size drawn: the typed millimetres, else those the image stands for. */
  chequeWidthMm: number;
  chequeHeightMm: number;
  pxPerMm: number;
  pageWidthPx: number;
  pageHeightPx: number;
  chequeWidthPx: number;
  chequeHeightPx: number;
  /** The drawing surface: the cheque box, but never more than the page box that shows it. */
  stageWidthPx: number;
  stageHeightPx: number;
}

export function a4PreviewLayout(
  measuredWidth: number,
  geometry: PrintGeometry,
  image: ProcessedChequeImage,
): A4PreviewLayout {
  const derived = derivedPrintGeometry(image);
  const chequeWidthMm = geometry.chequeWidthMm > 0 ? geometry.chequeWidthMm : derived.chequeWidthMm;
  const chequeHeightMm = geometry.chequeHeightMm > 0 ? geometry.chequeHeightMm : derived.chequeHeightMm;
  const pxPerMm = Math.min(measuredWidth, A4_PREVIEW_LARGEST_WIDTH_PX) / PAGE_WIDTH_MM;
  const pageWidthPx = PAGE_WIDTH_MM * pxPerMm;
  const pageHeightPx = PAGE_HEIGHT_MM * pxPerMm;
  const chequeWidthPx = chequeWidthMm * pxPerMm;
  const chequeHeightPx = chequeHeightMm * pxPerMm;
  return {
    chequeWidthMm,
    chequeHeightMm,
    pxPerMm,
    pageWidthPx,
    pageHeightPx,
    chequeWidthPx,
    chequeHeightPx,
    stageWidthPx: Math.max(0, Math.min(chequeWidthPx, pageWidthPx)),
    stageHeightPx: Math.max(0, Math.min(chequeHeightPx, pageHeightPx)),
  };
}

export interface PreviewFieldDrawing {
  key: string;
  text: string;
  /** The text's box on the stage, with the engine's inset and vertical offset applied. */
  x: number;
  y: number;
  width: number;
  fontSizePx: number;
  /** Crossing bars in stage coordinates. */
  bars: BarRect[];
}

export interface PreviewFieldInput {
  fields: readonly TemplateField[];
  previewValues: Readonly<Record<string, string>>;
  chequeWidthPx: number;
  chequeHeightPx: number;
  /** Pixels of the corrected image the field fractions refer to. */
  imageWidth: number;
  fontSize: number;
  measure: TextMeasurer;
}

/** Each given field's text as the printed cheque places it, scaled to the preview. */
export function previewFieldDrawings(input: PreviewFieldInput): PreviewFieldDrawing[] {
  const { fields, previewValues, chequeWidthPx, chequeHeightPx, imageWidth, fontSize, measure } = input;
  const scale = imageWidth > 0 ? chequeWidthPx / imageWidth : 1;
  return fields.map((field) => {
    const text = previewValues[field.key] ?? '';
    const left = field.x * chequeWidthPx;
    const top = field.y * chequeHeightPx;
    const width = field.width * chequeWidthPx;
    const height = field.height * chequeHeightPx;
    const box = fieldTextBox(fontSize, height, width, scale);
    const bars =
      field.key === 'crossing' && text.trim() !== ''
        ? crossingBarRects({ text, fieldWidth: width, fieldHeight: height, scale, inset: box.x, textTop: box.y, fontSizePx: box.fontSize, measure }).map(
            (bar) => ({ ...bar, x: bar.x + left, y: bar.y + top }),
          )
        : [];
    return { key: field.key, text, x: left + box.x, y: top + box.y, width: box.width, fontSizePx: box.fontSize, bars };
  });
}
