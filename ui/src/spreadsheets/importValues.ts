// How one cell of an imported cheque row is read. Cells arrive as the
// spreadsheet stored them: texts, numbers, truth values or dates (text files
// give texts only).

import { formatAmountInput, normaliseDecimalPlaces, parseAmount } from '@/engine/amounts';
import { formatChequeDate, localDate } from '@/engine/dates';
import { currencyTable, findCurrency, minorInHundredths, subHundredthReason } from '@/engine/words';

/** A cell as text: a date as "DD/MM/YYYY" on the local calendar, a number in its shortest form. */
export function importValueText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : formatChequeDate(value);
  return '';
}

/** Trim, lower-case, then drop every run of characters other than a–z and 0–9. */
export function normaliseImportHeader(text: string): string {
  return text.trim().toLowerCase().replace(/[^a-z0-9]+/g, '');
}

const DAY_FIRST = /^(\d{1,2})[/-](\d{1,2})[/-](\d{4})$/;
const YEAR_FIRST = /^(\d{4})[/-](\d{1,2})[/-](\d{1,2})$/;
/** 31 December 9999, the last day spreadsheets count. */
const LAST_SERIAL = 2958465;

function calendarDate(year: number, month: number, day: number): string | undefined {
  const date = localDate(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return undefined;
  return formatChequeDate(date);
}

/**
 * A 1900-system serial as a date. Spreadsheets count a 29 February 1900
 * that never was (serial 60), so serials after it are a day ahead; serial 0
 * (their "0 January 1900") and serial 60 name no day and give nothing.
 */
function serialDate(value: number): string | undefined {
  if (!Number.isFinite(value)) return undefined;
  const serial = Math.floor(value);
  if (serial < 1 || serial === 60 || serial > LAST_SERIAL) return undefined;
  return formatChequeDate(localDate(1899, 11, serial < 60 ? 31 + serial : 30 + serial));
}

/** The cell's date as "DD/MM/YYYY", or undefined. */
export function parseImportDate(value: unknown): string | undefined {
  // Date cells come as local dates: their calendar day is read with local getters.
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? undefined : formatChequeDate(value);
  if (typeof value === 'number') return serialDate(value);
  if (typeof value !== 'string') return undefined;
  const text = value.trim();
  const dayFirst = DAY_FIRST.exec(text);
  if (dayFirst) return calendarDate(Number(dayFirst[3]), Number(dayFirst[2]), Number(dayFirst[1]));
  const yearFirst = YEAR_FIRST.exec(text);
  if (yearFirst) return calendarDate(Number(yearFirst[1]), Number(yearFirst[2]), Number(yearFirst[3]));
  return undefined;
}

// Digits, thousands commas only in true groups of three, one decimal point.
// Anything else (a sign, brackets, a decimal comma, an exponent, a currency
// code, a space inside) would otherwise be dropped and import another sum.
const PLAIN_AMOUNT = /^(?:\d+|\d{1,3}(?:,\d{3})+)?(?:\.\d*)?$/;
// A minus sign (of any of the usual forms) or accounting brackets around
// what would otherwise read as an amount.
const NEGATIVE = /^(?:[-\u2212\uFE63\uFF0D]\s*(.+)|\((.+)\))$/;

/**
 * A number in plain decimal digits: the shortest decimal that reads back as
 * the same double, without the exponent that String() writes below 1e-6 and
 * from 1e21 on.
 */
export function plainDecimal(value: number): string {
  const text = String(value);
  const exponent = /^(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (!exponent) return text;
  const digits = exponent[1]! + (exponent[2] ?? '');
  const point = 1 + Number(exponent[3]);
  if (point <= 0) return `0.${'0'.repeat(-point)}${digits}`;
  if (point >= digits.length) return digits + '0'.repeat(point - digits.length);
  return `${digits.slice(0, point)}.${digits.slice(point)}`;
}

/** A plain decimal text rounded half up at the decimal places, written with exactly that many. */
function roundDecimal(text: string, decimals: number): string {
  const [whole = '0', fraction = ''] = text.split('.');
  const unit = 10n ** BigInt(decimals);
  let scaled = BigInt(whole + fraction.slice(0, decimals).padEnd(decimals, '0'));
  if ((fraction[decimals] ?? '0') >= '5') scaled += 1n;
  if (decimals === 0) return scaled.toString();
  return `${scaled / unit}.${(scaled % unit).toString().padStart(decimals, '0')}`;
}

/**
 * Whether a numeric cell's digits beyond the decimal places are the noise of
 * binary floating point (=1.1*3 stores 3.3000000000000003) rather than a real
 * digit. Noise is within 1e-9 of the value's magnitude, and also within a
 * thousandth of the minor unit, since 1e-9 alone would take a real third
 * decimal of ten million for noise; a few units in the last place of the
 * double always are noise, however large the value.
 */
function isFloatingPointNoise(value: number, rounded: string, decimals: number): boolean {
  const magnitude = Math.abs(value);
  const tolerance = Math.max(Math.min(1e-9 * magnitude, 10 ** -(decimals + 3)), 8 * Number.EPSILON * magnitude);
  return Math.abs(value - Number(rounded)) <= tolerance;
}

export type ImportAmount = { amount: string } | { error: 'negative' | 'invalid' | 'fraction' };

/**
 * A cell's amount as a formatted text at the decimal places in use. Refused:
 * anything that is not a plain amount, a negative amount (named as such),
 * digits beyond the decimal places that are not zeros (cutting them would
 * import another sum), and at 3 or 4 places a part below a hundredth, which
 * the amount in words cannot name. A numeric cell is read as its shortest
 * decimal, and as that rounded at the decimal places when the difference is
 * only floating-point noise.
 */
export function readImportAmount(value: unknown, decimalPlaces: number): ImportAmount {
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  let text: string;
  if (typeof value === 'number') {
    if (Number.isNaN(value)) return { error: 'invalid' };
    if (value < 0) return { error: 'negative' };
    if (!Number.isFinite(value)) return { error: 'invalid' };
    text = plainDecimal(value);
    if ((text.split('.')[1] ?? '').length > decimals) {
      const rounded = roundDecimal(text, decimals);
      if (isFloatingPointNoise(value, rounded, decimals)) text = rounded;
    }
  } else if (typeof value === 'string') {
    text = value.trim();
    const negative = NEGATIVE.exec(text);
    if (negative) {
      const magnitude = readImportAmount((negative[1] ?? negative[2])!.trim(), decimals);
      return { error: 'error' in magnitude && magnitude.error === 'invalid' ? 'invalid' : 'negative' };
    }
  } else return { error: 'invalid' };
  if (!PLAIN_AMOUNT.test(text) || !/\d/.test(text)) return { error: 'invalid' };
  if (/[1-9]/.test((text.split('.')[1] ?? '').slice(decimals))) return { error: 'invalid' };
  const formatted = formatAmountInput(text.endsWith('.') ? text.slice(0, -1) : text, decimals);
  const parsed = formatted === '' ? undefined : parseAmount(formatted, decimals);
  if (!parsed) return { error: 'invalid' };
  if (minorInHundredths(parsed.minor, decimals) === undefined) return { error: 'fraction' };
  return { amount: formatted };
}

/** The cell's amount as `readImportAmount` reads it, or undefined when refused. */
export function parseImportAmount(value: unknown, decimalPlaces: number): string | undefined {
  const read = readImportAmount(value, decimalPlaces);
  return 'amount' in read ? read.amount : undefined;
}

export function amountError(row: number, decimalPlaces: number): string {
  return `Row ${row}: Amount must be a valid number with up to ${decimalPlaces} decimal place${decimalPlaces === 1 ? '.' : 's.'}`;
}

/** What an import says of a refused amount in row n. */
export function importAmountError(row: number, error: 'negative' | 'invalid' | 'fraction', decimalPlaces: number, currencyCode?: string | null): string {
  if (error === 'negative') return `Row ${row}: Amount must not be negative.`;
  if (error === 'fraction') return `Row ${row}: Amount ${subHundredthReason(findCurrency(currencyCode))}`;
  return amountError(row, decimalPlaces);
}

/** The crossing a cell names; blank is none. */
export function parseImportCrossing(value: unknown): string | undefined {
  switch (normaliseImportHeader(importValueText(value))) {
    case '':
    case 'none':
    case 'nocrossing':
      return 'no_crossing';
    case 'acpayee':
      return 'A/C Payee';
    case 'nonnegotiable':
      return 'Non Negotiable';
    default:
      return undefined;
  }
}

/** A plain numeral 0 to 4 ("2", not "2.0", "2e0" or "0x2"), or undefined. */
export function parseImportDecimalPlaces(value: unknown): number | undefined {
  if (value instanceof Date || typeof value === 'boolean') return undefined;
  const text = importValueText(value).trim();
  return /^[0-4]$/.test(text) ? Number(text) : undefined;
}

/** The codes whose names the amount in words knows: AED, USD, EUR, GBP, SAR. */
export const IMPORT_CURRENCIES: readonly string[] = currencyTable.map((currency) => currency.code);

/** The currency code trimmed and in capitals; null when blank, undefined when not one of ours. */
export function parseImportCurrency(value: unknown): string | null | undefined {
  const code = importValueText(value).trim().toUpperCase();
  if (code === '') return null;
  return IMPORT_CURRENCIES.includes(code) ? code : undefined;
}
