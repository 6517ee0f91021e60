// The rules of the payees directory: when a typed name is a saved payee's,
// when the add and edit forms may save, and the texts a payee card shows.

import { collapseWhitespace, type Payee } from '@/data';
import { formatTimestampDay } from '@/engine/dates';
import { PAYEE_NAME_IN_USE, payeeNamesMatch } from '@/inputs/payeeNames';

export const DUPLICATE_NOTE = 'This payee already exists in your saved list.';
export const NAME_IN_USE = PAYEE_NAME_IN_USE;
export const SAVE_PAYEE_FAILED = 'Failed to save payee.';
export const UPDATE_PAYEE_FAILED = 'Failed to update payee.';
export const DELETE_PAYEE_FAILED = 'Failed to delete payee.';

/** A typed name that names a saved payee: letter case aside, accents heeded. */
export function isDuplicatePayeeName(payees: readonly Pick<Payee, 'name'>[], typed: string): boolean {
  const name = collapseWhitespace(typed);
  return name !== '' && payees.some((payee) => payeeNamesMatch(name, payee.name));
}

export function canAddPayee(payees: readonly Pick<Payee, 'name'>[], typed: string, saving: boolean): boolean {
  return !saving && collapseWhitespace(typed) !== '' && !isDuplicatePayeeName(payees, typed);
}

/** An edit is checked for a name in use by the server, which knows every payee. */
export function canSaveEdit(typed: string, saving: boolean): boolean {
  return !saving && collapseWhitespace(typed) !== '';
}

/** Phone and address, those that are set, joined by " · ". */
export function payeeContactLine(payee: Pick<Payee, 'phone' | 'address'>): string {
  return [payee.phone, payee.address].filter((text): text is string => typeof text === 'string' && text.trim() !== '').join(' · ');
}

/** The day a payee was added (15 May 2026). */
export const addedDateText = formatTimestampDay;
