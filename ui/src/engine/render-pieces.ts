import { chequeTexts, planChequeFields, CHEQUE_BACKGROUND, type PlannedField } from './field-plan';
import { computePrintLayout } from './geometry';
import { contextMeasurer, ensureChequeFont } from './measure';
import { clipRect, framedRect, mergeOverlapping, packPieces, pieceFrame, type Rect } from './print-pieces';
import { CANVAS_CONTEXT_ERROR, createCanvas, drawField, renderScale } from './render-png';
import type { ChequeTemplate, JobCheque, PrintableFieldVisibility, PrintPreferences } from './types';
import { chequeFont } from './units';

/** One piece of a printed cheque: where it goes on the cheque's box, and where it lies in the sheet of pieces. */
export interface PrintPiece {
  leftMm: number;
  topMm: number;
  widthMm: number;
  heightMm: number;
  /** Its place in the sheet of pieces. */
  sourceLeftMm: number;
  sourceTopMm: number;
}

/**
 * A cheque's pieces, encoded together as one PNG, packed in shelves. One encode per cheque instead of one per piece (each PNG encode
 * costs WebKitGTK about a millisecond before it has read a pixel).
 *
 * The PNG is held as an object URL, not a data URL: WebKitGTK reports every
 * image load to the UI process with its URL, and does so for each <img>
 * that finds a data URL already loaded in its memory cache (a printed cheque
 * shows its PNG in one <img> per piece). Measured, a second Print All of the
 * same 50 cheques: about 1,250 messages of 34 KB from the web process to the
 * UI process, three per piece, each holding the whole data URL; with object
 * URLs some 190 messages in all.
 */
export interface PrintPieces {
  /** An object URL of the PNG (release it with `releasePrintPieces`), or empty when the cheque prints nothing. */
  url: string;
  widthMm: number;
  heightMm: number;
  pieces: PrintPiece[];
}

export interface RenderChequePiecesInput {
  template: ChequeTemplate;
  cheque: JobCheque;
  printableFieldVisibility?: PrintableFieldVisibility | null;
  printPreferences?: PrintPreferences | null;
}

/** Anti-aliasing and glyph overhang beyond the measured ink, in image pixels. */
const INK_MARGIN_PX = 2;

let measuringContext: CanvasRenderingContext2D | null = null;
function measuring(): CanvasRenderingContext2D {
  if (!measuringContext) measuringContext = createCanvas(1, 1, CANVAS_CONTEXT_ERROR)[1];
  return measuringContext;
}

/** What one planned field puts on paper, in image pixels: its text's ink and its bars. */
function inkRects(context: CanvasRenderingContext2D, planned: PlannedField): Rect[] {
  const { box, textBox, bars } = planned;
  const rects: Rect[] = [];
  if (bars) {
    rects.push({ left: box.left + bars.left, top: box.top + bars.top, width: bars.width, height: bars.thickness });
    rects.push({ left: box.left + bars.left, top: box.top + bars.bottomTop, width: bars.width, height: bars.thickness });
  }
  if (planned.text.trim() !== '') {
    const size = planned.drawnFontSizePx;
    context.font = chequeFont(size);
    const metrics = context.measureText(planned.text);
    const x = box.left + textBox.x;
    const top = box.top + textBox.y;
    const ascent = metrics.fontBoundingBoxAscent;
    const descent = metrics.fontBoundingBoxDescent;
    // The baseline drawField uses; without font metrics it draws from the top.
    const baseline =
      Number.isFinite(ascent) && Number.isFinite(descent) && ascent + descent > 0 ? top + (size - (ascent + descent)) / 2 + ascent : null;
    const inkKnown =
      baseline !== null &&
      [metrics.actualBoundingBoxLeft, metrics.actualBoundingBoxRight, metrics.actualBoundingBoxAscent, metrics.actualBoundingBoxDescent].every(
        Number.isFinite,
      );
    const rect = inkKnown
      ? {
          left: x - metrics.actualBoundingBoxLeft,
          top: baseline - metrics.actualBoundingBoxAscent,
          width: metrics.actualBoundingBoxLeft + metrics.actualBoundingBoxRight,
          height: metrics.actualBoundingBoxAscent + metrics.actualBoundingBoxDescent,
        }
      : { left: x, top: top - size / 2, width: metrics.width + size, height: size * 2 };
    rects.push(rect);
  }
  return rects.map((rect) => ({
    left: rect.left - INK_MARGIN_PX,
    top: rect.top - INK_MARGIN_PX,
    width: rect.width + 2 * INK_MARGIN_PX,
    height: rect.height + 2 * INK_MARGIN_PX,
  }));
}

/**
 * One cheque as the pieces of paper its fields print on, turned and mirrored
 * as the preferences say. The same plan and drawing as the whole picture, so
 * each piece holds exactly what the whole picture holds there. Fails with
 * the canvas error text; the deck then prints that cheque from its HTML form.
 */
export async function renderChequePieces(input: RenderChequePiecesInput): Promise<PrintPieces> {
  const { template, cheque } = input;
  await ensureChequeFont(chequeTexts(cheque));
  const context = measuring();
  const plan = planChequeFields(template, cheque, input.printableFieldVisibility, contextMeasurer(context));
  const covered = plan
    .flatMap((planned) => inkRects(context, planned))
    .map((rect) => clipRect(rect, template.imageWidth, template.imageHeight))
    .filter((rect): rect is Rect => rect !== null);

  const scale = renderScale(template);
  const frame = pieceFrame(template.imageWidth, template.imageHeight, scale, input.printPreferences);
  const layout = computePrintLayout(template, input.printPreferences);
  const mmPerPxX = layout.chequeWidthMm / frame.boxWidth;
  const mmPerPxY = layout.chequeHeightMm / frame.boxHeight;
  const [a, b, c, d, e, f] = frame.matrix;

  const rects = mergeOverlapping(covered.map((r) => framedRect(frame, r)).filter((r) => r.width > 0 && r.height > 0));
  if (rects.length === 0) return { url: '', widthMm: 0, heightMm: 0, pieces: [] };
  const packed = packPieces(rects);
  const [canvas, sheet] = createCanvas(packed.width, packed.height, CANVAS_CONTEXT_ERROR);
  sheet.fillStyle = CHEQUE_BACKGROUND;
  sheet.fillRect(0, 0, packed.width, packed.height);
  sheet.imageSmoothingEnabled = true;

  const pieces: PrintPiece[] = rects.map((rect, index) => {
    const { x, y } = packed.at[index]!;
    sheet.save();
    // Each piece's place on the sheet holds only what lies inside it on the paper.
    sheet.beginPath();
    sheet.rect(x, y, rect.width, rect.height);
    sheet.clip();
    sheet.setTransform(a, b, c, d, e - rect.left + x, f - rect.top + y);
    for (const planned of plan) drawField(sheet, planned);
    sheet.restore();
    return {
      leftMm: rect.left * mmPerPxX,
      topMm: rect.top * mmPerPxY,
      widthMm: rect.width * mmPerPxX,
      heightMm: rect.height * mmPerPxY,
      sourceLeftMm: x * mmPerPxX,
      sourceTopMm: y * mmPerPxY,
    };
  });
  const png = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  // The pixels are encoded: free them now. A canvas keeps its backing store
  // until it is collected, and a deck of 500 would hold hundreds of MiB.
  canvas.width = 0;
  canvas.height = 0;
  // A canvas the engine could not encode answers no blob, or an empty one.
  if (!png || png.size === 0 || png.type !== 'image/png') throw new Error(CANVAS_CONTEXT_ERROR);
  return { url: URL.createObjectURL(png), widthMm: packed.width * mmPerPxX, heightMm: packed.height * mmPerPxY, pieces };
}

/**
 * Loads a cheque's PNG, so that the printed page has it the moment it is
 * shown: an object URL is read through another process, unlike a data URL,
 * and a print could otherwise start before it has arrived. Answers whether
 * it loaded. The loading image goes into `hold`: while it lives, WebKit keeps
 * the PNG in its memory cache for the page's images to find.
 */
export function loadPrintPieces(rendered: PrintPieces, hold: HTMLImageElement[]): Promise<boolean> {
  if (rendered.url === '') return Promise.resolve(true);
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve(true);
    image.onerror = () => resolve(false);
    image.src = rendered.url;
    hold.push(image);
  });
}

/** Lets go of a cheque's PNG; its pieces show nothing once their image is gone. */
export function releasePrintPieces(rendered: PrintPieces | null | undefined): void {
  if (rendered?.url.startsWith('blob:')) URL.revokeObjectURL(rendered.url);
}
