import { CHEQUE_FONT_FAMILY, chequeFont } from './units';

/** Width in pixels of a text in the cheque font at a size in pixels. */
export type TextMeasurer = (text: string, fontSizePx: number) => number;

/** Without a canvas: a fixed average advance of the cheque font's glyphs. */
export function estimateTextWidth(text: string, fontSizePx: number): number {
  return [...text].length * fontSizePx * 0.58;
}

let sharedContext: CanvasRenderingContext2D | null | undefined;

/** One 2-D context for measuring the cheque font; null without a document or a canvas. */
export function measuringContext(): CanvasRenderingContext2D | null {
  if (sharedContext !== undefined) return sharedContext;
  if (typeof document === 'undefined') return null;
  try {
    sharedContext = document.createElement('canvas').getContext('2d');
  } catch {
    sharedContext = null;
  }
  return sharedContext;
}

/** A measurer on a given 2-D context, with the cheque font set for each text. */
export function contextMeasurer(context: CanvasRenderingContext2D): TextMeasurer {
  return (text, fontSizePx) => {
    context.font = chequeFont(fontSizePx);
    return context.measureText(text).width;
  };
}

export const measureTextWidth: TextMeasurer = (text, fontSizePx) => {
  const context = measuringContext();
  return context ? contextMeasurer(context)(text, fontSizePx) : estimateTextWidth(text, fontSizePx);
};

// One sample per subset file the face is split into; the browser loads a
// subset only for text that needs it.
const FONT_SAMPLES = ['AaZz0123456789', 'ĀāĞğŁłŐőŚśŽž'];

/**
 * Loads the cheque font before anything is measured. `document.fonts.ready`
 * alone does not load a face that nothing on screen uses yet, and a split
 * measured in a fallback font is stored on the cheque, so the face is asked
 * for explicitly, with the texts about to be drawn.
 */
export async function ensureChequeFont(texts: readonly string[] = []): Promise<void> {
  if (typeof document === 'undefined') return;
  const fonts = (document as Document & { fonts?: FontFaceSet }).fonts;
  if (!fonts || typeof fonts.load !== 'function') return;
  const font = `700 16px "${CHEQUE_FONT_FAMILY}"`;
  const samples = [...FONT_SAMPLES];
  const drawn = texts.filter((text) => text.trim() !== '').join(' ');
  if (drawn !== '') samples.push(drawn);
  try {
    await Promise.all(samples.map((sample) => fonts.load(font, sample)));
  } catch (error) {
    // Printing goes on in a fallback face rather than not at all.
    console.warn('Failed to load the cheque font.', error);
  }
}
