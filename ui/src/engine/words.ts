import { normaliseDecimalPlaces, type ParsedAmount } from './amounts';

// Exact BigInt arithmetic throughout: the words of an amount are spelled
// from integers of any size, never from floating point.

export interface CurrencyWords {
  code: string;
  majorSingular: string;
  majorPlural: string;
  minorSingular: string;
  minorPlural: string;
}

/** Also the list of currencies that the job composer offers, in this order. */
export const currencyTable: readonly CurrencyWords[] = [
  { code: 'AED', majorSingular: 'Dirham', majorPlural: 'Dirhams', minorSingular: 'Fil', minorPlural: 'Fils' },
  { code: 'USD', majorSingular: 'Dollar', majorPlural: 'Dollars', minorSingular: 'Cent', minorPlural: 'Cents' },
  { code: 'EUR', majorSingular: 'Euro', majorPlural: 'Euros', minorSingular: 'Cent', minorPlural: 'Cents' },
  { code: 'GBP', majorSingular: 'Pound', majorPlural: 'Pounds', minorSingular: 'Penny', minorPlural: 'Pence' },
  { code: 'SAR', majorSingular: 'Riyal', majorPlural: 'Riyals', minorSingular: 'Halala', minorPlural: 'Halalas' },
];

/** The row of the code; any other code, an empty one included, answers AED. */
export function findCurrency(code: string | null | undefined): CurrencyWords {
  return currencyTable.find((row) => row.code === code) ?? currencyTable[0]!;
}

const UNITS = [
  'Zero',
  'One',
  'Two',
  'Three',
  'Four',
  'Five',
  'Six',
  'Seven',
  'Eight',
  'Nine',
  'Ten',
  'Eleven',
  'Twelve',
  'Thirteen',
  'Fourteen',
  'Fifteen',
  'Sixteen',
  'Seventeen',
  'Eighteen',
  'Nineteen',
];

const TENS = ['', '', 'Twenty', 'Thirty', 'Forty', 'Fifty', 'Sixty', 'Seventy', 'Eighty', 'Ninety'];

// The short scale, largest first. Above a quintillion the quotient is itself
// spelled ("One Thousand Quintillion").
const SCALES: readonly [bigint, string][] = [
  [10n ** 18n, 'Quintillion'],
  [10n ** 15n, 'Quadrillion'],
  [10n ** 12n, 'Trillion'],
  [10n ** 9n, 'Billion'],
  [10n ** 6n, 'Million'],
  [10n ** 3n, 'Thousand'],
];

function belowThousand(n: number): string {
  if (n < 20) return UNITS[n]!;
  if (n < 100) {
    const rest = n % 10;
    return rest === 0 ? TENS[Math.floor(n / 10)]! : `${TENS[Math.floor(n / 10)]} ${UNITS[rest]}`;
  }
  const rest = n % 100;
  const hundreds = `${UNITS[Math.floor(n / 100)]} Hundred`;
  return rest === 0 ? hundreds : `${hundreds} ${belowThousand(rest)}`;
}

/** The English words of a non-negative integer of any size. */
export function numberToWords(n: bigint): string {
  if (n < 0n) throw new RangeError('numberToWords takes a non-negative integer.');
  // n is below 1000 here, so the conversion to a small integer is exact.
  if (n < 1000n) return belowThousand(parseInt(n.toString(), 10));
  for (const [scale, word] of SCALES) {
    if (n >= scale) {
      const rest = n % scale;
      const head = `${numberToWords(n / scale)} ${word}`;
      return rest === 0n ? head : `${head} ${numberToWords(rest)}`;
    }
  }
  return belowThousand(parseInt(n.toString(), 10));
}

/**
 * The minor part in hundredths, which is what every currency of the table
 * names, or undefined when the amount holds a fraction of a hundredth: such
 * an amount has no true words, and printing none beats printing false ones.
 */
export function minorInHundredths(minor: bigint, decimalPlaces: number): bigint | undefined {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  if (decimals <= 2) return minor * 10n ** BigInt(2 - decimals);
  const divisor = 10n ** BigInt(decimals - 2);
  return minor % divisor === 0n ? minor / divisor : undefined;
}

/**
 * The phrase of an amount: "… Dirhams and … Fils Only", or the number and
 * "Only" without a currency word when there are no minor units. Answers the
 * empty text for an amount that cannot be spelled exactly in hundredths.
 */
export function amountToWords(amount: ParsedAmount, currency: CurrencyWords, decimalPlaces = 2): string {
  const hundredths = minorInHundredths(amount.minor, decimalPlaces);
  if (hundredths === undefined) return '';
  if (hundredths === 0n) return `${numberToWords(amount.major)} Only`;
  const majorWord = amount.major === 1n ? currency.majorSingular : currency.majorPlural;
  const minorWord = hundredths === 1n ? currency.minorSingular : currency.minorPlural;
  return `${numberToWords(amount.major)} ${majorWord} and ${numberToWords(hundredths)} ${minorWord} Only`;
}

/** Why an amount with a part below a hundredth is refused: "has a fraction of a fil: use at most 2 decimal places." */
export function subHundredthReason(currency: CurrencyWords): string {
  return `has a fraction of a ${currency.minorSingular.toLowerCase()}: use at most 2 decimal places.`;
}

/** What an amount box says when it refuses such an amount. */
export function subHundredthMessage(currency: CurrencyWords): string {
  return `This amount ${subHundredthReason(currency)}`;
}
