// Per-cheque edits laid over the series: an edited cheque keeps its own
// payee, amount, date, crossing and memo, while its amount in words follows
// the job's currency and decimal places.

import type { ChequeOverride, ChequeTemplate, JobCheque } from '@/data';
import {
  NO_CROSSING,
  findCurrency,
  formatAmountInput,
  normaliseDecimalPlaces,
  parseAmount,
  splitAmountWords,
  type LineSplit,
  type MeasureOption,
} from '@/engine';

export type ChequeOverrideKey = keyof Required<ChequeOverride>;

export interface OverrideContext {
  template: Pick<ChequeTemplate, 'fields' | 'imageWidth' | 'fontSize'>;
  currencyCode: string;
  decimalPlaces: number;
}

/** The words of an amount text, or none when it is no amount (the figures then print alone). */
export function chequeAmountWords(amountText: string, context: OverrideContext, options: MeasureOption = {}): LineSplit {
  const decimals = normaliseDecimalPlaces(context.decimalPlaces);
  const amount = parseAmount(amountText, decimals);
  if (!amount) return { line1: '', line2: '' };
  const visible = (context.template.fields ?? []).filter((field) => field.visible === true);
  return splitAmountWords(amount, findCurrency(context.currencyCode), visible, context.template.imageWidth, context.template.fontSize, {
    ...options,
    decimalPlaces: decimals,
  });
}

export type AmountWords = (amountText: string) => LineSplit;

/**
 * The words of amount texts in one context, each worked out once: an
 * imported job has an entry on every cheque, and a keystroke in one of them
 * must not lay out the words of all the others again.
 */
export function amountWordsCache(context: OverrideContext, options: MeasureOption = {}): AmountWords {
  const known = new Map<string, LineSplit>();
  return (amountText) => {
    let words = known.get(amountText);
    if (!words) {
      words = chequeAmountWords(amountText, context, options);
      known.set(amountText, words);
    }
    return words;
  };
}

/** The cheques as shown: every cheque with an entry takes the entry's values and the words of its own amount. */
export function applyChequeOverrides(
  series: readonly JobCheque[],
  overrides: Readonly<Record<string, ChequeOverride>>,
  wordsFor: AmountWords,
): JobCheque[] {
  return series.map((cheque) => {
    const entry = overrides[cheque.id];
    if (!entry) return cheque;
    const amount = entry.amount ?? cheque.amount;
    // Words for an amount that does not parse would be some other amount's.
    const words = wordsFor(amount);
    return {
      ...cheque,
      payee: entry.payee ?? cheque.payee,
      amount,
      date: entry.date ?? cheque.date,
      crossing: entry.crossing ?? cheque.crossing,
      memo: entry.memo ?? cheque.memo,
      amountWordsLine1: words.line1,
      amountWordsLine2: words.line2,
    };
  });
}

/**
 * The overrides after one edit of one cheque: its entry becomes complete,
 * the edited key with the new value, each other key from the entry, else
 * the shown cheque, else its default. An id that is neither in the entries
 * nor shown changes nothing.
 */
export function editChequeOverride(
  overrides: Readonly<Record<string, ChequeOverride>>,
  chequeId: string,
  key: ChequeOverrideKey,
  value: string,
  shown: JobCheque | undefined,
  today: string,
): Record<string, ChequeOverride> {
  const entry = overrides[chequeId];
  if (!entry && !shown) return overrides as Record<string, ChequeOverride>;
  const pick = (name: ChequeOverrideKey, fallback: string) => entry?.[name] ?? shown?.[name] ?? fallback;
  const complete: Required<ChequeOverride> = {
    payee: pick('payee', ''),
    amount: pick('amount', ''),
    date: pick('date', today),
    crossing: pick('crossing', NO_CROSSING),
    memo: pick('memo', ''),
  };
  complete[key] = value;
  return { ...overrides, [chequeId]: complete };
}

/** Every entry's amount written again at new decimal places, as the job's own amount is. */
export function reformatOverrideAmounts(
  overrides: Readonly<Record<string, ChequeOverride>>,
  decimalPlaces: number,
): Record<string, ChequeOverride> {
  const next: Record<string, ChequeOverride> = {};
  for (const [id, entry] of Object.entries(overrides)) {
    next[id] = typeof entry.amount === 'string' ? { ...entry, amount: formatAmountInput(entry.amount, decimalPlaces) } : entry;
  }
  return next;
}
