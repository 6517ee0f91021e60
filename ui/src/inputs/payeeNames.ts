// How the cheque inputs compare a typed payee with the saved ones.

import { collapseWhitespace, type Payee } from '@/data';

/** The refusal of a second payee of a name, on a create as on a rename. */
export const PAYEE_NAME_IN_USE = 'Another payee already uses that name.';

// Letter case is ignored, accents are not: "ACME" is "acme", "Café" is not
// "Cafe". The Unicode default lower-case mapping holds whatever the locale,
// where a collator of the machine's default locale does not: under C.UTF-8
// (the POSIX collation) it tells letter cases apart. It is also the rule by
// which the Private host refuses a second payee of the same name.
function nameKey(name: string): string {
  return collapseWhitespace(name).toLowerCase();
}

/** Whether a typed name names a saved payee. */
export function payeeNamesMatch(typedName: string, savedName: string): boolean {
  return nameKey(typedName) === nameKey(savedName);
}

/** The payees whose name holds the query, in the list's own order; a blank query keeps them all. */
export function filterPayees<P extends Pick<Payee, 'name'>>(payees: readonly P[], query: string): P[] {
  if (query.trim() === '') return [...payees];
  const needle = collapseWhitespace(query).toLowerCase();
  return payees.filter((payee) => payee.name.toLowerCase().includes(needle));
}

/** The id of the first saved payee the text names, or the empty text. */
export function findSavedPayeeId(payees: readonly Pick<Payee, 'id' | 'name'>[], payee: string): string {
  return payees.find((entry) => payeeNamesMatch(payee, entry.name))?.id ?? '';
}
