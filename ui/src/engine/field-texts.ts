import { amountInFigures, normaliseDecimalPlaces, type ParsedAmount } from './amounts';
import { applyCaseMode } from './case-mode';
import { splitTwoLines } from './fitting';
import { fieldFontSizePt } from './geometry';
import type { TextMeasurer } from './measure';
import { NO_CROSSING } from './options';
import type {
  ChequeTemplate,
  FieldKey,
  JobCheque,
  LineSplit,
  PrintableFieldVisibility,
  TemplateField,
  TemplateOverride,
} from './types';
import { amountToWords, type CurrencyWords } from './words';

export interface MeasureOption {
  measureText?: TextMeasurer;
}

function findVisible(fields: readonly TemplateField[], key: FieldKey): TemplateField | undefined {
  return fields.find((field) => field.key === key && field.visible === true);
}

export function collapseBlanks(text: string): string {
  return text.trim().replace(/\s+/g, ' ');
}

/**
 * The amount in words over the template's two lines. When only the second
 * line is visible the words go there, as the payee does, so a cheque never
 * loses its amount in words to a hidden first line.
 */
export function splitAmountWords(
  amount: ParsedAmount,
  currency: CurrencyWords,
  fields: readonly TemplateField[],
  imageWidth: number,
  fontSizePt: number,
  options: MeasureOption & { decimalPlaces?: number } = {},
): LineSplit {
  const phrase = amountToWords(amount, currency, normaliseDecimalPlaces(options.decimalPlaces ?? 2));
  if (phrase === '') return { line1: '', line2: '' };
  const line1 = findVisible(fields, 'amount_words_line_1');
  const line2 = findVisible(fields, 'amount_words_line_2');
  if (!line1) return line2 ? { line1: '', line2: phrase } : { line1: phrase, line2: '' };
  return splitTwoLines(
    phrase,
    line1.width * imageWidth,
    line2 ? line2.width * imageWidth : 0,
    fieldFontSizePt(line1, fontSizePt),
    fieldFontSizePt(line2 ?? line1, fontSizePt),
    { measureText: options.measureText, line1CaseMode: line1.caseMode, line2CaseMode: line2?.caseMode },
  );
}

/** The payee over its two lines, trimmed and with blanks collapsed. */
export function splitPayee(
  payee: string,
  fields: readonly TemplateField[],
  imageWidth: number,
  fontSizePt: number,
  options: MeasureOption = {},
): LineSplit {
  const text = collapseBlanks(payee ?? '');
  const line1 = findVisible(fields, 'payee');
  const line2 = findVisible(fields, 'payee_line_2');
  if (!line2) return { line1: text, line2: '' };
  if (!line1) return { line1: '', line2: text };
  return splitTwoLines(
    applyCaseMode(text, line1.caseMode),
    line1.width * imageWidth,
    line2.width * imageWidth,
    fieldFontSizePt(line1, fontSizePt),
    fieldFontSizePt(line2, fontSizePt),
    { measureText: options.measureText, line1CaseMode: line1.caseMode, line2CaseMode: line2.caseMode },
  );
}

export type FieldTexts = Record<FieldKey, string>;

/**
 * The text of every printable field of one cheque on one template. The
 * figures show the template's decimal places (a job hands over its template
 * with the job's own), whatever the amount's text holds.
 */
export function composeFieldTexts(
  template: Pick<ChequeTemplate, 'fields' | 'imageWidth' | 'fontSize' | 'decimalPlaces'>,
  cheque: JobCheque,
  options: MeasureOption = {},
): FieldTexts {
  const payee = splitPayee(cheque.payee ?? '', template.fields ?? [], template.imageWidth, template.fontSize, options);
  return {
    payee: payee.line1,
    payee_line_2: payee.line2,
    date: cheque.date ?? '',
    amount_numbers: amountInFigures(cheque.amount ?? '', template.decimalPlaces),
    amount_words_line_1: cheque.amountWordsLine1 ?? '',
    amount_words_line_2: cheque.amountWordsLine2 ?? '',
    crossing: cheque.crossing === NO_CROSSING ? '' : (cheque.crossing ?? ''),
    memo: cheque.memo ?? '',
  };
}

/** Whether a cheque's switches blank a field; a switched-off payee silences its second line too. */
export function isFieldSuppressed(
  switches: PrintableFieldVisibility | null | undefined,
  key: string,
): boolean {
  if (!switches) return false;
  let value = switches[key];
  if (value === undefined && key === 'payee_line_2') value = switches.payee;
  return value === false;
}

/** The template's fields, each replaced whole by the override's field of the same key; the override's extra keys follow. */
export function mergeTemplateOverride(
  templateFields: readonly TemplateField[],
  overrideFields: readonly TemplateField[],
): TemplateField[] {
  const byKey = new Map<string, TemplateField>();
  for (const field of overrideFields) if (!byKey.has(field.key)) byKey.set(field.key, field);
  const templateKeys = new Set(templateFields.map((field) => field.key));
  return [
    ...templateFields.map((field) => byKey.get(field.key) ?? field),
    ...overrideFields.filter((field) => !templateKeys.has(field.key)),
  ];
}

/** The template that every preview, series and print uses. */
export function applyTemplateOverride<T extends ChequeTemplate>(
  template: T,
  override: TemplateOverride | null | undefined,
): T {
  if (!override) return template;
  return {
    ...template,
    // An override stored without a usable size keeps the template's.
    fontSize: typeof override.fontSize === 'number' && override.fontSize > 0 ? override.fontSize : template.fontSize,
    fields: mergeTemplateOverride(template.fields ?? [], override.fields ?? []),
  };
}
