// Cheque dates are "DD/MM/YYYY" on the local calendar. Dates are built with
// setFullYear so that years below 100 are not read as 19xx.

const CHEQUE_DATE = /^(\d{2})\/(\d{2})\/(\d{4})$/;

const MONTH_NAMES = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];

/** The local date at midnight of a year, a month index (0–11) and a day. */
export function localDate(year: number, monthIndex: number, day: number): Date {
  const date = new Date(2000, 0, 1, 0, 0, 0, 0);
  date.setFullYear(year, monthIndex, day);
  date.setHours(0, 0, 0, 0);
  return date;
}

function pad2(value: number): string {
  return String(value).padStart(2, '0');
}

function pad4(value: number): string {
  return String(value).padStart(4, '0');
}

/**
 * The one form in which the screens show a day: day first, the month's
 * English short name, the year ("05 Sep 2026"), the same on every machine
 * whatever its locale (which would put the month first under en-US or C).
 */
export function formatDisplayDate(date: Date): string {
  return `${pad2(date.getDate())} ${MONTH_NAMES[date.getMonth()]!.slice(0, 3)} ${pad4(date.getFullYear())}`;
}

/** A stored timestamp (`createdAt`) as the local day it fell on, or '' when it does not read. */
export function formatTimestampDay(timestamp: unknown): string {
  if (typeof timestamp !== 'string' || timestamp === '') return '';
  const date = new Date(timestamp);
  return Number.isNaN(date.getTime()) ? '' : formatDisplayDate(date);
}

export function formatChequeDate(date: Date): string {
  return `${pad2(date.getDate())}/${pad2(date.getMonth() + 1)}/${pad4(date.getFullYear())}`;
}

/** The local date at midnight, or undefined for any text that is no real date. */
export function parseChequeDate(text: string): Date | undefined {
  if (typeof text !== 'string') return undefined;
  const match = CHEQUE_DATE.exec(text);
  if (!match) return undefined;
  const day = parseInt(match[1]!, 10);
  const month = parseInt(match[2]!, 10);
  const year = parseInt(match[3]!, 10);
  const date = localDate(year, month - 1, day);
  // A day or month out of range rolls over; such a text names no date.
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return undefined;
  return date;
}

/** The stored cheque date as the date field prints it; a text that is no cheque date prints as stored. */
export function formatDateForField(text: string, dateFormat: string | null | undefined): string {
  const date = parseChequeDate(text);
  if (!date) return text;
  const dd = pad2(date.getDate());
  const mm = pad2(date.getMonth() + 1);
  const yyyy = pad4(date.getFullYear());
  switch (dateFormat) {
    case 'mm/dd/yyyy':
      return `${mm}/${dd}/${yyyy}`;
    case 'yyyy-mm-dd':
      return `${yyyy}-${mm}-${dd}`;
    case 'dd-mm-yyyy':
      return `${dd}-${mm}-${yyyy}`;
    default:
      return `${dd}/${mm}/${yyyy}`;
  }
}

export function calendarMonthTitle(date: Date): string {
  return `${MONTH_NAMES[date.getMonth()]} ${pad4(date.getFullYear())}`;
}

/** A seven-column grid of the date's month, weeks from Monday; null is an empty cell. */
export function calendarMonthCells(date: Date): (Date | null)[] {
  const year = date.getFullYear();
  const month = date.getMonth();
  const first = localDate(year, month, 1);
  const days = localDate(year, month + 1, 0).getDate();
  const cells: (Date | null)[] = [];
  const leading = (first.getDay() + 6) % 7;
  for (let i = 0; i < leading; i += 1) cells.push(null);
  for (let day = 1; day <= days; day += 1) cells.push(localDate(year, month, day));
  while (cells.length % 7 !== 0) cells.push(null);
  return cells;
}

export function isSameCalendarDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** Today at local midnight. */
export function today(): Date {
  const now = new Date();
  return localDate(now.getFullYear(), now.getMonth(), now.getDate());
}
