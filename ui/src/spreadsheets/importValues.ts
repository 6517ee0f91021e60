// How one cell of an imported cheque row is read. Cells arrive as the
// spreadsheet stored them: texts, numbers, truth values or dates (text files
// give texts only).

import { formatAmountInput, normaliseDecimalPlaces, parseAmount } from '@/engine/amounts';
import { formatChequeDate, localDate } from '@/engine/dates';
import { currencyTable } from '@/engine/words';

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

/**
 * The cell's amount as a formatted text at the decimal places in use, excess
 * decimals cut; undefined for anything that is not a plain non-negative
 * amount. A numeric cell is read in its shortest decimal form.
 */
export function parseImportAmount(value: unknown, decimalPlaces: number): string | undefined {
  let text: string;
  if (typeof value === 'string') text = value.trim();
  else if (typeof value === 'number') {
    if (!Number.isFinite(value) || value < 0) return undefined;
    text = String(value);
  } else return undefined;
  if (!PLAIN_AMOUNT.test(text) || !/\d/.test(text)) return undefined;
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  const formatted = formatAmountInput(text.endsWith('.') ? text.slice(0, -1) : text, decimals);
  return formatted !== '' && parseAmount(formatted, decimals) ? formatted : undefined;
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
