import { parseChequeDate } from '@/engine/dates';

// The British English short names, fixed here so that every web view writes
// the same sheet (newer ICU data spells September "Sept").
const SHORT_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** A strict "DD/MM/YYYY" date as "05 May 2026"; any other text as it is; nothing as "-". */
export function formatVoucherDate(text: string): string {
  if (text === '') return '-';
  const date = parseChequeDate(text);
  if (!date) return text;
  return `${text.slice(0, 2)} ${SHORT_MONTHS[date.getMonth()]} ${text.slice(6)}`;
}
