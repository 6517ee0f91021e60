// A cheque states its amount twice. One whose figures would print beside
// blank word lines is refused before the print dialog opens, and the user
// is told why.

import { normaliseDecimalPlaces, parseAmount } from './amounts';
import { isFieldSuppressed } from './field-texts';
import { chequesSubject } from './refused-cheques';
import type { ChequeTemplate, JobCheque, PrintableFieldVisibility } from './types';
import { minorInHundredths, type CurrencyWords } from './words';

const WORD_FIELDS = ['amount_words_line_1', 'amount_words_line_2'] as const;

/**
 * The cheques whose amount in words would print empty while they carry an
 * amount: the template has a visible words field the cheque does not switch
 * off, the amount text is not blank, and neither words line has text.
 */
export function chequesWithoutWords(
  template: Pick<ChequeTemplate, 'fields'>,
  cheques: readonly JobCheque[],
  switchesOf: (cheque: JobCheque) => PrintableFieldVisibility | null | undefined = () => undefined,
): JobCheque[] {
  const wordFields = WORD_FIELDS.filter((key) => (template.fields ?? []).some((field) => field.key === key && field.visible === true));
  if (wordFields.length === 0) return [];
  return cheques.filter((cheque) => {
    if ((cheque.amount ?? '').trim() === '') return false;
    if ((cheque.amountWordsLine1 ?? '').trim() !== '' || (cheque.amountWordsLine2 ?? '').trim() !== '') return false;
    const switches = switchesOf(cheque);
    return wordFields.some((key) => !isFieldSuppressed(switches, key));
  });
}

/**
 * Why these cheques are not printed. `subject` names a lone cheque ("This
 * cheque" on a screen of one); otherwise the cheques go by their numbers.
 */
export function withoutWordsMessage(
  refused: readonly JobCheque[],
  currency: CurrencyWords,
  decimalPlaces: number,
  subject?: string,
): string {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  const one = refused.length === 1;
  const who = chequesSubject(refused.map((cheque) => cheque.number), subject);
  const fraction = refused.some((cheque) => {
    const amount = parseAmount(cheque.amount, decimals);
    return amount !== undefined && minorInHundredths(amount.minor, decimals) === undefined;
  });
  const unit = currency.minorSingular.toLowerCase();
  if (fraction) {
    return `${who} cannot be printed: ${one ? 'its amount has' : 'their amounts have'} a fraction of a ${unit}, which has no words. Use at most 2 decimal places.`;
  }
  return `${who} cannot be printed: ${one ? 'its amount is not a number' : 'their amounts are not numbers'}, so ${one ? 'it has' : 'they have'} no amount in words.`;
}
