// The created-date range of the saved jobs filter: "yyyy-MM-dd" texts read
// as local calendar days (never as UTC midnight, which is the day before
// west of Greenwich) and the button's label.

import { format } from 'date-fns';
import { localDate } from '@/engine';

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The local day a "yyyy-MM-dd" text names, or none. */
export function parseIsoDate(text: string): Date | undefined {
  const match = ISO_DATE.exec(text ?? '');
  if (!match) return undefined;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = localDate(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return undefined;
  return date;
}

export function toIsoDate(date: Date | undefined): string {
  return date ? format(date, 'yyyy-MM-dd') : '';
}

/** Jan 05, 2026. */
export function formatRangeBound(date: Date): string {
  return format(date, 'MMM dd, yyyy');
}

/** Both bounds, or the start alone, or the placeholder (also when only the end is set). */
export function dateRangeLabel(fromValue: string, toValue: string, placeholder: string): string {
  const from = parseIsoDate(fromValue);
  const to = parseIsoDate(toValue);
  if (from && to) return `${formatRangeBound(from)} - ${formatRangeBound(to)}`;
  if (from) return formatRangeBound(from);
  return placeholder;
}
