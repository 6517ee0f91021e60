import { applyCaseMode } from './case-mode';
import { formatDateForField } from './dates';
import { composeFieldTexts, isFieldSuppressed } from './field-texts';
import { shrinkToFit } from './fitting';
import { fieldFontSizePt, fieldTextBox } from './geometry';
import { measureTextInk, type InkMeasurer, type TextInk } from './ink';
import { measureTextWidth, type TextMeasurer } from './measure';
import type { ChequeTemplate, FieldTextBox, JobCheque, PrintableFieldVisibility } from './types';

export const CHEQUE_TEXT_COLOUR = '#07152d';
export const CROSSING_BAR_COLOUR = '#111111';
export const CHEQUE_BACKGROUND = '#ffffff';

/** A box in image pixels. */
export interface PixelBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** The two crossing bars, relative to the field box. */
export interface CrossingBars {
  left: number;
  width: number;
  thickness: number;
  /** Top edge of the upper bar: 0, or above the box when the text's ink reaches higher. */
  top: number;
  /** Top edge of the lower bar. */
  bottomTop: number;
}

export interface PlannedField {
  key: string;
  box: PixelBox;
  /** The text as drawn: after the date format and the case mode; a single blank when there is nothing. */
  text: string;
  textBox: FieldTextBox;
  /** The size the text is drawn at after shrinking, pixels. */
  drawnFontSizePx: number;
  /** The text's width at the drawn size: wider than the text box when even half its size does not fit. */
  textWidth: number;
  bars: CrossingBars | null;
}

export type PlanTemplate = Pick<ChequeTemplate, 'fields' | 'imageWidth' | 'imageHeight' | 'fontSize' | 'decimalPlaces'>;

/** The texts the plan will measure, so the font can be loaded for them first. */
export function chequeTexts(cheque: JobCheque): string[] {
  return [cheque.payee, cheque.amount, cheque.amountWordsLine1, cheque.amountWordsLine2, cheque.date, cheque.crossing, cheque.memo]
    .filter((text): text is string => typeof text === 'string');
}

/** Room between a crossing bar and the text's ink, as a share of the drawn size (at least a pixel). */
export const CROSSING_INK_GAP_EM = 0.12;

export interface CrossingBarInput {
  box: Pick<PixelBox, 'width' | 'height'>;
  textBox: Pick<FieldTextBox, 'x' | 'y'>;
  textWidth: number;
  drawnFontSizePx: number;
  /** The text's ink in its line box at the drawn size. */
  ink: TextInk;
}

/**
 * The bars lie along the box's top and bottom edges, unless the text's ink
 * reaches them there: a box barely taller than its font (the default
 * crossing box is 19 pixels, a 12 pt text 16 with descenders below that)
 * would put the lower bar through the letters. Then the bar moves out to
 * clear the ink, so the crossing is always two lines with its words between.
 */
export function crossingBars({ box, textBox, textWidth, drawnFontSizePx, ink }: CrossingBarInput): CrossingBars | null {
  const thickness = Math.min(8, Math.max(3, box.height * 0.12));
  const left = Math.max(0, textBox.x - 6);
  const width = Math.max(0, Math.min(textWidth + 2 * 6, box.width - left));
  if (width <= 0) return null;
  const gap = Math.max(1, drawnFontSizePx * CROSSING_INK_GAP_EM);
  const top = Math.min(0, textBox.y + ink.top - gap - thickness);
  const bottomTop = Math.max(0, box.height - thickness, textBox.y + ink.bottom + gap);
  return { left, width, thickness, top, bottomTop };
}

/** How the plan measures: widths for fitting, ink for the crossing bars. */
export interface PlanMeasurers {
  measureText?: TextMeasurer;
  measureInk?: InkMeasurer;
}

/**
 * Every visible field of one cheque, in the template's order, laid out in
 * image pixels: the one plan that the screen overlay, the print image and
 * the print fallback all draw, so that they cannot drift apart.
 */
export function planChequeFields(
  template: PlanTemplate,
  cheque: JobCheque,
  switches: PrintableFieldVisibility | null | undefined,
  measureText: TextMeasurer = measureTextWidth,
  measureInk: InkMeasurer = measureTextInk,
): PlannedField[] {
  const texts: Record<string, string> = composeFieldTexts(template, cheque, { measureText });
  return planFieldTexts(template, texts, switches, { measureText, measureInk });
}

/**
 * The plan of texts already composed by field key (as `composeFieldTexts`
 * answers them): the template editors lay out their sample texts by it, so
 * a box shows what the paper will get.
 */
export function planFieldTexts(
  template: PlanTemplate,
  texts: Readonly<Record<string, string>>,
  switches: PrintableFieldVisibility | null | undefined,
  { measureText = measureTextWidth, measureInk = measureTextInk }: PlanMeasurers = {},
): PlannedField[] {
  const planned: PlannedField[] = [];
  for (const field of template.fields ?? []) {
    if (field.visible !== true) continue;
    const box: PixelBox = {
      left: field.x * template.imageWidth,
      top: field.y * template.imageHeight,
      width: field.width * template.imageWidth,
      height: field.height * template.imageHeight,
    };
    let raw = isFieldSuppressed(switches, field.key) ? ' ' : (texts[field.key] ?? '');
    if (raw === '') raw = ' ';
    if (field.key === 'date') raw = formatDateForField(raw, field.dateFormat);
    const text = applyCaseMode(raw, field.caseMode);
    const textBox = fieldTextBox(fieldFontSizePt(field, template.fontSize), box.height, box.width, 1);
    const drawnFontSizePx = shrinkToFit(text, textBox.width, textBox.fontSize, measureText);
    const blank = text.trim() === '';
    const textWidth = blank ? 0 : measureText(text, drawnFontSizePx);
    const bars =
      field.key === 'crossing' && !blank
        ? crossingBars({ box, textBox, textWidth, drawnFontSizePx, ink: measureInk(text, drawnFontSizePx) })
        : null;
    planned.push({ key: field.key, box, text, textBox, drawnFontSizePx, textWidth, bars });
  }
  return planned;
}
