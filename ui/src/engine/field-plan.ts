import { applyCaseMode } from './case-mode';
import { formatDateForField } from './dates';
import { composeFieldTexts, isFieldSuppressed } from './field-texts';
import { shrinkToFit } from './fitting';
import { fieldFontSizePt, fieldTextBox } from './geometry';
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
  /** Top edge of the lower bar; the upper bar starts at 0. */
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
  bars: CrossingBars | null;
}

export type PlanTemplate = Pick<ChequeTemplate, 'fields' | 'imageWidth' | 'imageHeight' | 'fontSize' | 'decimalPlaces'>;

/** The texts the plan will measure, so the font can be loaded for them first. */
export function chequeTexts(cheque: JobCheque): string[] {
  return [cheque.payee, cheque.amount, cheque.amountWordsLine1, cheque.amountWordsLine2, cheque.date, cheque.crossing, cheque.memo]
    .filter((text): text is string => typeof text === 'string');
}

function crossingBars(box: PixelBox, textBox: FieldTextBox, textWidth: number): CrossingBars | null {
  const thickness = Math.min(8, Math.max(3, box.height * 0.12));
  const left = Math.max(0, textBox.x - 6);
  const width = Math.max(0, Math.min(textWidth + 2 * 6, box.width - left));
  if (width <= 0) return null;
  return { left, width, thickness, bottomTop: Math.max(0, box.height - thickness) };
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
): PlannedField[] {
  const texts: Record<string, string> = composeFieldTexts(template, cheque, { measureText });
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
    const bars =
      field.key === 'crossing' && text.trim() !== ''
        ? crossingBars(box, textBox, measureText(text, drawnFontSizePx))
        : null;
    planned.push({ key: field.key, box, text, textBox, drawnFontSizePx, bars });
  }
  return planned;
}
