// The texts a payment voucher sheet shows, derived from its inputs.

import { formatMinorUnits, parseAmount, toMinorUnits } from '@/engine/amounts';
import { amountToWords, findCurrency } from '@/engine/words';
import type { AccountRecord } from '@/data/records';
import { buildBacksideText } from '@/inputs/jobValues';

export const VOUCHER_TITLE = 'Payment Voucher';
export const NO_VALUE = '-';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The company name of the letterhead: the company's, else the account's. */
export function voucherCompanyName(registration: Pick<AccountRecord, 'companyName' | 'accountName'>): string {
  const company = text(registration.companyName);
  return company.trim() !== '' ? company : text(registration.accountName);
}

/** The address, one trimmed line per line break, empty lines dropped. */
export function voucherAddressLines(address: unknown): string[] {
  return text(address)
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

/** What the logo box shows without a logo: the name's first two characters in capitals. */
export function letterheadInitials(companyName: string): string {
  return Array.from(companyName).slice(0, 2).join('').toUpperCase();
}

export interface VoucherTotal {
  /** Comma-grouped with exactly the decimal places, e.g. "1,250.00". */
  text: string;
  /** The amount in words, empty when it cannot be written exactly. */
  words: string;
}

/**
 * The sum of the amounts in exact minor units; an amount that does not parse
 * adds nothing (its row still shows it as typed).
 */
export function voucherTotal(amounts: readonly string[], decimalPlaces: number, currencyCode: string): VoucherTotal {
  let sum = 0n;
  for (const amount of amounts) {
    const parsed = parseAmount(amount, decimalPlaces);
    if (parsed) sum += toMinorUnits(parsed, decimalPlaces);
  }
  const totalText = formatMinorUnits(sum, decimalPlaces);
  const parsed = parseAmount(totalText, decimalPlaces);
  return { text: totalText, words: parsed ? amountToWords(parsed, findCurrency(currencyCode), decimalPlaces) : '' };
}

/** The words of a stored total, or the total itself when it does not parse. */
export function storedTotalWords(totalAmount: string, decimalPlaces: number, currencyCode: string): string {
  const parsed = parseAmount(totalAmount, decimalPlaces);
  return parsed ? amountToWords(parsed, findCurrency(currencyCode), decimalPlaces) : totalAmount;
}

// The words line names the voucher's own currency: the office's customary
// "Dhs." for dirhams, the full name of each other currency of the words
// table, and the code itself for any other.
const SUM_LABEL_NAMES: ReadonlyMap<string, string> = new Map([
  ['AED', 'Dhs.'],
  ['USD', 'US Dollars'],
  ['EUR', 'Euros'],
  ['GBP', 'Pounds Sterling'],
  ['SAR', 'Saudi Riyals'],
]);

/** The label of the words line, "Sum of Dhs." for AED and for no code (whose words are in dirhams). */
export function sumLineLabel(currencyCode: string): string {
  const code = currencyCode.trim();
  return `Sum of ${SUM_LABEL_NAMES.get(code === '' ? 'AED' : code) ?? code}`;
}

/** The words as the "Sum of …" line writes them. */
export function sumLineText(words: string): string {
  return `** ${words} **`;
}

/** "Paid To": the first cheque's payee of the whole voucher, else the customer. */
export function voucherPaidTo(firstPayee: string | undefined, customer: string): string {
  const payee = (firstPayee ?? '').trim();
  if (payee !== '') return payee;
  const name = customer.trim();
  return name !== '' ? name : NO_VALUE;
}

export interface VoucherReferences {
  propertyRef: string;
  voucherNo: string;
  unit: string;
  contactNo: string;
  memo: string;
}

/** A row's remarks: the cheque's own memo, else the voucher's. */
export function rowRemarks(chequeMemo: string, voucherMemo: string): string {
  return chequeMemo.trim() !== '' ? chequeMemo : voucherMemo;
}

/**
 * The remarks that "Being" may give as the purpose of the whole voucher: the
 * voucher's memo while every row carries the same remarks, none once the rows
 * differ (an imported list takes its memo from the first row, which says
 * nothing of the others; each row shows its own in the table).
 */
export function voucherWideRemarks(voucherMemo: string, chequeMemos: readonly string[]): string {
  const remarks = new Set(chequeMemos.map((memo) => rowRemarks(memo, voucherMemo).trim()));
  return remarks.size > 1 ? '' : voucherMemo;
}

/** "Being": the job's references that are filled in and its remarks, joined with "; ". */
export function voucherBeing(references: VoucherReferences): string {
  const memo = references.memo.trim();
  const parts = [buildBacksideText(references), memo !== '' ? `Remarks: ${memo}` : ''].filter((part) => part !== '');
  return parts.length > 0 ? parts.join('; ') : NO_VALUE;
}

/** A cell's text, or "-" when it has none. */
export function cellText(value: string | null | undefined): string {
  return typeof value === 'string' && value.trim() !== '' ? value : NO_VALUE;
}
