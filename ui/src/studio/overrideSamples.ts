// The texts the override editor previews in each field (never stored): the
// editors' sample values, a wide amount so that the words need both lines,
// and, while the second payee line shows, a long payee that wraps onto it.

import {
  applyCaseMode,
  findCurrency,
  formatDateForField,
  parseAmount,
  splitAmountWords,
  splitPayee,
  type ChequeTemplate,
  type TemplateField,
} from '@/engine';
import { templateSampleValues } from './templateFields';

export const OVERRIDE_SAMPLE_AMOUNT = '555,555.55';
export const LONG_SAMPLE_PAYEE = 'Sample Long Payee Name Wrapping Over Two Lines Ltd.';

type SampleTemplate = Pick<ChequeTemplate, 'imageWidth' | 'currency' | 'decimalPlaces'>;

/** Each field's preview text by key, after its letter case. */
export function overrideSampleTexts(
  fields: readonly TemplateField[],
  template: SampleTemplate,
  defaultFontSize: number,
): Record<string, string> {
  const samples = templateSampleValues();
  const secondPayeeLine = fields.find((field) => field.key === 'payee_line_2')?.visible === true;
  const payee = splitPayee(secondPayeeLine ? LONG_SAMPLE_PAYEE : samples.payee, fields, template.imageWidth, defaultFontSize);
  const decimalPlaces = typeof template.decimalPlaces === 'number' ? template.decimalPlaces : 2;
  const amount = parseAmount(OVERRIDE_SAMPLE_AMOUNT, decimalPlaces);
  const words = amount
    ? splitAmountWords(amount, findCurrency(template.currency || 'AED'), fields, template.imageWidth, defaultFontSize, { decimalPlaces })
    : { line1: '', line2: '' };
  const dateField = fields.find((field) => field.key === 'date');
  const texts: Record<string, string> = {
    payee: payee.line1,
    payee_line_2: payee.line2,
    amount_numbers: OVERRIDE_SAMPLE_AMOUNT,
    amount_words_line_1: words.line1,
    amount_words_line_2: words.line2,
    date: formatDateForField(samples.date, dateField?.dateFormat),
    crossing: samples.crossing,
    memo: samples.memo,
  };
  const cased: Record<string, string> = {};
  for (const field of fields) cased[field.key] = applyCaseMode(texts[field.key] ?? '', field.caseMode);
  return cased;
}
