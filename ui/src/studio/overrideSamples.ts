// The texts the override editor previews in each field (never stored): the
// editors' sample values, a wide amount so that the words need both lines,
// and, while the second payee line shows, a long payee that wraps onto it.
// They are the texts a cheque composes; the field plan then puts each in its
// field's date format and letter case, as the print does.

import { findCurrency, parseAmount, splitAmountWords, splitPayee, type ChequeTemplate, type TemplateField } from '@/engine';
import { templateSampleValues } from './templateFields';

export const OVERRIDE_SAMPLE_AMOUNT = '555,555.55';
export const LONG_SAMPLE_PAYEE = 'Sample Long Payee Name Wrapping Over Two Lines Ltd.';

type SampleTemplate = Pick<ChequeTemplate, 'imageWidth' | 'currency' | 'decimalPlaces'>;

/** Each field's preview text by key, as composed for a cheque. */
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
  return {
    payee: payee.line1,
    payee_line_2: payee.line2,
    amount_numbers: OVERRIDE_SAMPLE_AMOUNT,
    amount_words_line_1: words.line1,
    amount_words_line_2: words.line2,
    date: samples.date,
    crossing: samples.crossing,
    memo: samples.memo,
  };
}
