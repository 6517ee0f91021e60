// Which fields print on which cheque. A switch is off only when it reads
// false; the table switches the payee's and the words' two lines together.

import type { PrintSwitches } from '@/inputs/jobValues';

export type SwitchKeys = string | readonly string[];

const keyList = (keys: SwitchKeys): readonly string[] => (typeof keys === 'string' ? [keys] : keys);

export function isPrintableFieldChecked(switches: PrintSwitches, chequeId: string, keys: SwitchKeys): boolean {
  const own = switches[chequeId];
  return !keyList(keys).some((key) => own?.[key] === false);
}

export function isPrintableFieldCheckedForAll(switches: PrintSwitches, chequeIds: readonly string[], keys: SwitchKeys): boolean {
  return chequeIds.every((id) => isPrintableFieldChecked(switches, id, keys));
}

function setKeys(switches: PrintSwitches, chequeIds: readonly string[], keys: readonly string[], on: boolean): PrintSwitches {
  const next = { ...switches };
  for (const id of chequeIds) {
    const own = { ...switches[id] };
    for (const key of keys) own[key] = on;
    next[id] = own;
  }
  return next;
}

/** Off when all the keys print on that cheque, otherwise all on; its other keys stay. */
export function togglePrintableField(switches: PrintSwitches, chequeId: string, keys: SwitchKeys): PrintSwitches {
  return setKeys(switches, [chequeId], keyList(keys), !isPrintableFieldChecked(switches, chequeId, keys));
}

/** The same for every shown cheque at once; the entries of cheques not shown stay. */
export function togglePrintableFieldForAll(switches: PrintSwitches, chequeIds: readonly string[], keys: SwitchKeys): PrintSwitches {
  return setKeys(switches, chequeIds, keyList(keys), !isPrintableFieldCheckedForAll(switches, chequeIds, keys));
}

/** The printed marks with one id added once, or removed. */
export function setPrinted(printedIds: readonly string[], chequeId: string, printed: boolean): string[] {
  if (!printed) return printedIds.filter((id) => id !== chequeId);
  return printedIds.includes(chequeId) ? [...printedIds] : [...printedIds, chequeId];
}
