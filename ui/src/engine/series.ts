import { formatMinorUnits, normaliseDecimalPlaces, parseAmount, toMinorUnits } from './amounts';
import { formatChequeDate, localDate, parseChequeDate, today } from './dates';
import { splitAmountWords } from './field-texts';
import type { MeasureOption } from './field-texts';
import { frequencyMonths, normaliseChequeCount } from './options';
import type { ChequeTemplate, JobCheque } from './types';
import { findCurrency } from './words';

/**
 * The most cheques one job may hold. Every cheque is rendered and printed in
 * one go, so an unbounded count (a typo of 5000) would freeze the page.
 */
export const MAX_JOB_CHEQUES = 500;

export type SeriesMode = 'repeat' | 'split' | 'contract';

export interface ChequeSeriesInput {
  template: Pick<ChequeTemplate, 'fields' | 'imageWidth' | 'fontSize'>;
  payee: string;
  crossing: string;
  memo: string;
  currencyCode: string;
  decimalPlaces: number;
  amountInput: string;
  mode: SeriesMode | (string & {});
  frequency: string;
  chequeCount: number | string | null | undefined;
  startDate: string;
}

/** The same day of the month, months later (or earlier); the month's last day when it is shorter. */
export function addMonthsClamped(date: Date, months: number): Date {
  const index = date.getFullYear() * 12 + date.getMonth() + months;
  const year = Math.floor(index / 12);
  const month = ((index % 12) + 12) % 12;
  const lastDay = localDate(year, month + 1, 0).getDate();
  return localDate(year, month, Math.min(date.getDate(), lastDay));
}

/** period × index / count to the nearest whole month, halves up, in integers so a half is exact. */
function contractOffset(periodMonths: number, index: number, count: number): number {
  return Math.floor((2 * periodMonths * index + count) / (2 * count));
}

/** The cheques of a job, in order of number. Pure: the job page recomputes it on every change. */
export function generateChequeSeries(input: ChequeSeriesInput, options: MeasureOption = {}): JobCheque[] {
  const decimals = normaliseDecimalPlaces(input.decimalPlaces);
  const amount = parseAmount(input.amountInput ?? '', decimals);
  const start = parseChequeDate(input.startDate ?? '') ?? today();
  const months = frequencyMonths(input.frequency);
  const count = normaliseChequeCount(input.chequeCount, MAX_JOB_CHEQUES);
  const currency = findCurrency(input.currencyCode);
  const fields = (input.template.fields ?? []).filter((field) => field.visible === true);
  const divided = input.mode === 'split' || input.mode === 'contract';

  const total = amount ? toMinorUnits(amount, decimals) : 0n;
  // At 3 or 4 places the shares are whole hundredths, the remainder on the
  // last cheque as ever: the amount in words names hundredths only, so a
  // share of 3.333 would print without words.
  const hundredth = decimals > 2 ? 10n ** BigInt(decimals - 2) : 1n;
  const step = total % hundredth === 0n ? hundredth : 1n;
  const share = (total / step / BigInt(count)) * step;
  const rest = total - share * BigInt(count);

  // A series has at most two distinct amounts; each is laid out in words once
  // (500 cheques of one amount would otherwise measure the same words 500 times).
  const wordsByAmount = new Map<string, { line1: string; line2: string }>();
  const wordsOf = (amountText: string) => {
    let words = wordsByAmount.get(amountText);
    if (!words) {
      const written = parseAmount(amountText, decimals);
      words = written
        ? splitAmountWords(written, currency, fields, input.template.imageWidth, input.template.fontSize, {
            ...options,
            decimalPlaces: decimals,
          })
        : { line1: '', line2: '' };
      wordsByAmount.set(amountText, words);
    }
    return words;
  };

  const cheques: JobCheque[] = [];
  for (let j = 0; j < count; j += 1) {
    const offset = input.mode === 'contract' ? contractOffset(months, j, count) : months * j;
    let amountText = input.amountInput ?? '';
    let words = { line1: '', line2: '' };
    if (amount) {
      const minorUnits = divided ? (j === count - 1 ? share + rest : share) : total;
      amountText = formatMinorUnits(minorUnits, decimals);
      words = wordsOf(amountText);
    }
    cheques.push({
      id: `${input.mode}-${j}`,
      number: j + 1,
      date: formatChequeDate(addMonthsClamped(start, offset)),
      amount: amountText,
      amountWordsLine1: words.line1,
      amountWordsLine2: words.line2,
      payee: input.payee,
      crossing: input.crossing,
      memo: input.memo,
    });
  }
  return cheques;
}
