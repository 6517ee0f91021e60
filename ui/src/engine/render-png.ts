import {
  CHEQUE_BACKGROUND,
  CHEQUE_TEXT_COLOUR,
  CROSSING_BAR_COLOUR,
  chequeTexts,
  planChequeFields,
  type PlannedField,
} from './field-plan';
import { computeChequeGeometry } from './geometry';
import { contextMeasurer, ensureChequeFont } from './measure';
import type { ChequeTemplate, JobCheque, PrintableFieldVisibility, PrintPreferences } from './types';
import { chequeFont, MILLIMETRES_PER_INCH } from './units';

export const CANVAS_CONTEXT_ERROR = 'Failed to create cheque print canvas context.';
export const IMAGE_LOAD_ERROR = 'Failed to load cheque image.';
export const ROTATED_CONTEXT_ERROR = 'Failed to create rotated cheque print canvas context.';
export const TRANSFORMED_CONTEXT_ERROR = 'Failed to create transformed cheque print canvas context.';

/** Three image pixels per pixel, as long as that stays at or below 300 dpi on paper. */
export const MAX_RENDER_SCALE = 3;
const PRINT_DPI = 300;

// The largest canvas side browsers allocate; a larger one fails, or in some
// engines silently draws nothing, so it is refused before it is made.
const MAX_CANVAS_SIDE = 16384;

export interface RenderChequePngInput {
  template: ChequeTemplate;
  cheque: JobCheque;
  chequeImageUrl?: string | null;
  printableFieldVisibility?: PrintableFieldVisibility | null;
  includeBackgroundImage?: boolean;
  printPreferences?: PrintPreferences | null;
}

/**
 * The renderer scale for a template: 3, but never more than gives 300 dpi
 * at the cheque's physical width, and never below 1. A 2000-pixel scan of a
 * 200 mm cheque needs no 6000-pixel canvas: WebKitGTK takes over a second
 * to encode one, on the main thread, for a resolution no printer shows.
 */
export function renderScale(template: ChequeTemplate): number {
  const { chequeWidthMm } = computeChequeGeometry(template);
  const dpiCap = ((chequeWidthMm / MILLIMETRES_PER_INCH) * PRINT_DPI) / template.imageWidth;
  if (!Number.isFinite(dpiCap)) return MAX_RENDER_SCALE;
  return Math.min(MAX_RENDER_SCALE, Math.max(1, dpiCap));
}

export function createCanvas(width: number, height: number, error: string): [HTMLCanvasElement, CanvasRenderingContext2D] {
  if (typeof document === 'undefined') throw new Error(error);
  if (!(width >= 1 && height >= 1 && width <= MAX_CANVAS_SIDE && height <= MAX_CANVAS_SIDE)) throw new Error(error);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error(error);
  return [canvas, context];
}

/** Loads an image, decoded before it answers. */
export function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.decoding = 'sync';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(IMAGE_LOAD_ERROR));
    image.src = url;
  });
}

/** A new canvas turned a quarter turn clockwise: the old top-left corner ends at the new top-right. */
export function rotateCanvasQuarterTurn(source: HTMLCanvasElement): HTMLCanvasElement {
  const [canvas, context] = createCanvas(source.height, source.width, ROTATED_CONTEXT_ERROR);
  context.fillStyle = CHEQUE_BACKGROUND;
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.translate(canvas.width, 0);
  context.rotate(Math.PI / 2);
  context.drawImage(source, 0, 0);
  return canvas;
}

function blobToDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error(CANVAS_CONTEXT_ERROR));
    reader.readAsDataURL(blob);
  });
}

/**
 * The canvas as a PNG data URL. `toBlob` encodes off the main thread where
 * the engine can (measured in Chromium: about half the time of `toDataURL`
 * on a 2362 × 1063 canvas, and the page stays responsive meanwhile).
 */
export async function canvasToPngDataUrl(canvas: HTMLCanvasElement): Promise<string> {
  if (typeof canvas.toBlob === 'function') {
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (blob && blob.size > 0) return blobToDataUrl(blob);
  }
  const url = canvas.toDataURL('image/png');
  // A canvas the engine could not encode answers "data:,".
  if (!url.startsWith('data:image/png')) throw new Error(CANVAS_CONTEXT_ERROR);
  return url;
}

export function drawField(context: CanvasRenderingContext2D, planned: PlannedField): void {
  const { box, textBox, bars } = planned;
  if (bars) {
    context.fillStyle = CROSSING_BAR_COLOUR;
    context.fillRect(box.left + bars.left, box.top + bars.top, bars.width, bars.thickness);
    context.fillRect(box.left + bars.left, box.top + bars.bottomTop, bars.width, bars.thickness);
  }
  if (planned.text.trim() === '') return;
  const size = planned.drawnFontSizePx;
  context.font = chequeFont(size);
  context.fillStyle = CHEQUE_TEXT_COLOUR;
  const left = box.left + textBox.x;
  const top = box.top + textBox.y;
  // Place the baseline where an HTML line box as tall as the font puts it,
  // so the printed image and the HTML fallback agree.
  const metrics = context.measureText(planned.text);
  const ascent = metrics.fontBoundingBoxAscent;
  const descent = metrics.fontBoundingBoxDescent;
  if (Number.isFinite(ascent) && Number.isFinite(descent) && ascent + descent > 0) {
    context.textBaseline = 'alphabetic';
    context.fillText(planned.text, left, top + (size - (ascent + descent)) / 2 + ascent);
  } else {
    context.textBaseline = 'top';
    context.fillText(planned.text, left, top);
  }
}

/**
 * One cheque as a PNG data URL, turned and mirrored for the printer as the
 * preferences say. Fails with one of the four error texts; the print deck
 * then prints that cheque from its HTML fallback.
 */
export async function renderChequePng(input: RenderChequePngInput): Promise<string> {
  const { template, cheque } = input;
  await ensureChequeFont(chequeTexts(cheque));

  const scale = renderScale(template);
  const [canvas, context] = createCanvas(
    Math.round(template.imageWidth * scale),
    Math.round(template.imageHeight * scale),
    CANVAS_CONTEXT_ERROR,
  );
  context.scale(scale, scale);
  context.imageSmoothingEnabled = true;
  context.fillStyle = CHEQUE_BACKGROUND;
  context.fillRect(0, 0, template.imageWidth, template.imageHeight);

  if (input.includeBackgroundImage !== false && input.chequeImageUrl) {
    const image = await loadImage(input.chequeImageUrl);
    context.drawImage(image, 0, 0, template.imageWidth, template.imageHeight);
  }

  // Measured on this canvas: its transform does not change measured widths.
  const plan = planChequeFields(template, cheque, input.printableFieldVisibility, contextMeasurer(context));
  for (const planned of plan) drawField(context, planned);

  const preferences = input.printPreferences;
  const turned = preferences?.orientation === 'portrait' ? rotateCanvasQuarterTurn(canvas) : canvas;
  const flipH = preferences?.flipHorizontal === true;
  const flipV = preferences?.flipVertical === true;
  if (!flipH && !flipV) return canvasToPngDataUrl(turned);

  // The flips act on the page-oriented picture, after the turn: what prints.
  const [mirrored, mirror] = createCanvas(turned.width, turned.height, TRANSFORMED_CONTEXT_ERROR);
  mirror.fillStyle = CHEQUE_BACKGROUND;
  mirror.fillRect(0, 0, mirrored.width, mirrored.height);
  mirror.translate(flipH ? mirrored.width : 0, flipV ? mirrored.height : 0);
  mirror.scale(flipH ? -1 : 1, flipV ? -1 : 1);
  mirror.drawImage(turned, 0, 0);
  return canvasToPngDataUrl(mirrored);
}
