// Where the cheque and its field texts lie in the A4 page preview.

import { computePrintLayout, fieldTextBox } from '@/engine/geometry';
import type { TextMeasurer } from '@/engine/measure';
import type { PrintLayout, PrintPreferences, TemplateField } from '@/engine/types';
import { crossingBarRects, type BarRect } from './crossingBars';
import { centringOffsets, derivedPrintGeometry, PAGE_HEIGHT_MM, PAGE_WIDTH_MM, type PrintGeometry } from './printGeometry';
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
  /** The drawing surface, in the cheque's own frame: the cheque, but never more than the page box that shows it. */
  stageWidthPx: number;
  stageHeightPx: number;
  /** Where the print puts the cheque on this sheet: the saved template's offsets, or this computer's print settings. */
  print: PrintLayout;
  /** That box in page pixels; the stage inside it turns and mirrors as the print does. */
  boxLeftPx: number;
  boxTopPx: number;
  boxWidthPx: number;
  boxHeightPx: number;
}

/**
 * The page as the print will lay it out: the template this wizard saves
 * (A4, the cheque centred by its offsets) through the same print layout as
 * every printed cheque, with the stored print settings when there are any.
 */
export function a4PreviewLayout(
  measuredWidth: number,
  geometry: PrintGeometry,
  image: ProcessedChequeImage,
  preferences: PrintPreferences | null = null,
): A4PreviewLayout {
  const derived = derivedPrintGeometry(image);
  const chequeWidthMm = geometry.chequeWidthMm > 0 ? geometry.chequeWidthMm : derived.chequeWidthMm;
  const chequeHeightMm = geometry.chequeHeightMm > 0 ? geometry.chequeHeightMm : derived.chequeHeightMm;
  const print = computePrintLayout(
    {
      imageWidth: image.width,
      imageHeight: image.height,
      chequeWidthMm,
      chequeHeightMm,
      pageWidthMm: PAGE_WIDTH_MM,
      pageHeightMm: PAGE_HEIGHT_MM,
      ...centringOffsets({ chequeWidthMm, chequeHeightMm }),
    },
    preferences,
  );
  const turned = print.rotationDeg === 90;
  // A mirrored box shows the far end of a cheque larger than the page, so
  // only an unmirrored one may be cut down to what the page shows.
  const mirrored = print.flipHorizontal || print.flipVertical;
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
    stageWidthPx: Math.max(0, mirrored ? chequeWidthPx : Math.min(chequeWidthPx, turned ? pageHeightPx : pageWidthPx)),
    stageHeightPx: Math.max(0, mirrored ? chequeHeightPx : Math.min(chequeHeightPx, turned ? pageWidthPx : pageHeightPx)),
    print,
    boxLeftPx: print.offsetLeftMm * pxPerMm,
    boxTopPx: print.offsetTopMm * pxPerMm,
    boxWidthPx: print.chequeWidthMm * pxPerMm,
    boxHeightPx: print.chequeHeightMm * pxPerMm,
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
