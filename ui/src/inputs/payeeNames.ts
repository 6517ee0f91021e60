// How the cheque inputs compare a typed payee with the saved ones.

import { collapseWhitespace, type Payee } from '@/data';

// Letter case is ignored, accents are not: "ACME" is "acme", "Café" is not "Cafe".
const collator = new Intl.Collator(undefined, { sensitivity: 'accent' });

/** Whether a typed name names a saved payee. */
export function payeeNamesMatch(typedName: string, savedName: string): boolean {
  return collator.compare(collapseWhitespace(typedName), savedName) === 0;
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
