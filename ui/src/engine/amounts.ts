// Money is an exact count of minor units in a BigInt. Nothing here may pass
// through a floating-point number: a test reads this file for such calls.

export interface ParsedAmount {
  /** Whole units, non-negative and unbounded. */
  major: bigint;
  /** Minor units at the decimal places in force: 0 to 10^decimals − 1. */
  minor: bigint;
}

export const DEFAULT_DECIMAL_PLACES = 2;

/** Decimal places of a template or job: an integer 0 to 4, else 2 (every currency we spell has cents). */
export function normaliseDecimalPlaces(decimalPlaces: unknown): number {
  return typeof decimalPlaces === 'number' &&
    Number.isInteger(decimalPlaces) &&
    decimalPlaces >= 0 &&
    decimalPlaces <= 4
    ? decimalPlaces
    : DEFAULT_DECIMAL_PLACES;
}

// A sign of any kind, or accounting brackets, marks a negative amount. A
// cheque cannot carry one, and dropping the sign would print a different sum.
const NEGATIVE_MARK = /[-\u2212\uFE63\uFF0D()]/;
// Digits of other scripts would be dropped by the ASCII filter below and
// change the amount silently ("1٢3" read as 13), so they refuse the text.
const NON_ASCII_DIGIT = /(?![0-9])\p{Nd}/u;

/** The amount in a text, or undefined. The fraction is truncated, never rounded. */
export function parseAmount(text: string, decimalPlaces: number): ParsedAmount | undefined {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  if (typeof text !== 'string') return undefined;
  if (NEGATIVE_MARK.test(text) || NON_ASCII_DIGIT.test(text)) return undefined;
  const cleaned = text.trim().replace(/,/g, '').replace(/[^0-9.]/g, '');
  if (cleaned === '') return undefined;
  const parts = cleaned.split('.');
  if (parts.length > 2) return undefined;
  const whole = stripLeadingZeros(parts[0] ?? '');
  const fraction = parts[1] ?? '';
  const major = BigInt(whole);
  const minor = decimals > 0 ? BigInt(fraction.padEnd(decimals, '0').slice(0, decimals)) : 0n;
  return { major, minor };
}

export function toMinorUnits(amount: ParsedAmount, decimalPlaces: number): bigint {
  return amount.major * 10n ** BigInt(normaliseDecimalPlaces(decimalPlaces)) + amount.minor;
}

/** The text to put back into an amount box on every keystroke. */
export function formatAmountInput(text: string, decimalPlaces: number): string {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  const kept = text.replace(/[^0-9.]/g, '');
  if (kept === '') return '';
  const dot = kept.indexOf('.');
  const wholeDigits = dot < 0 ? kept : kept.slice(0, dot);
  const whole = groupThousands(stripLeadingZeros(wholeDigits));
  if (decimals > 0 && dot >= 0) {
    // "12." stays while the user is still typing the fraction.
    const fraction = kept.slice(dot + 1).replace(/\./g, '').slice(0, decimals);
    return `${whole}.${fraction}`;
  }
  return whole;
}

/**
 * An amount as figures at exactly the decimal places in force, as every
 * cheque, voucher and register shows and prints it ("1,250.5" and "980" at
 * two places read "1,250.50" and "980.00"), however it was typed or stored.
 * A text that is no amount (blank, or not a number) is shown as it stands.
 */
export function amountInFigures(text: string, decimalPlaces: unknown): string {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  const parsed = typeof text === 'string' ? parseAmount(text, decimals) : undefined;
  if (!parsed) return typeof text === 'string' ? text : '';
  return formatMinorUnits(toMinorUnits(parsed, decimals), decimals);
}

/** A signed count of minor units as an amount text with comma grouping. */
export function formatMinorUnits(count: bigint, decimalPlaces: number): string {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  const negative = count < 0n;
  const absolute = negative ? -count : count;
  let text: string;
  if (decimals === 0) {
    text = groupThousands(absolute.toString());
  } else {
    const unit = 10n ** BigInt(decimals);
    text = `${groupThousands((absolute / unit).toString())}.${(absolute % unit).toString().padStart(decimals, '0')}`;
  }
  return negative ? `-${text}` : text;
}

function stripLeadingZeros(digits: string): string {
  const stripped = digits.replace(/^0+/, '');
  return stripped === '' ? '0' : stripped;
}

function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}
