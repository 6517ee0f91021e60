import { formatDisplayDate, parseChequeDate } from '@/engine/dates';

/** A strict "DD/MM/YYYY" date as "05 May 2026"; any other text as it is; nothing as "-". */
export function formatVoucherDate(text: string): string {
  if (text === '') return '-';
  const date = parseChequeDate(text);
  return date ? formatDisplayDate(date) : text;
}
