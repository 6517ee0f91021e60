// The cheque numbers of the general cheque entry: the chequebook's range,
// the numbers its saved cheques already use, the suggestion for a new
// cheque, the select's entries and the number that is saved.

import { MAX_CHEQUE_LEAVES } from './chequebookRange';

export interface ChequeNumberRange {
  start: number;
  end: number;
}

/**
 * The range of a chequebook's two numbers, or null: a missing or non-integer
 * number, an end below the start, or more leaves than a chequebook may hold
 * (a chequebook written by another client is not held to the editor's bound,
 * and every number becomes a select entry).
 */
export function chequeNumberRange(start: unknown, end: unknown): ChequeNumberRange | null {
  if (!Number.isSafeInteger(start) || !Number.isSafeInteger(end)) return null;
  const [s, e] = [start as number, end as number];
  if (e < s || e - s + 1 > MAX_CHEQUE_LEAVES) return null;
  return { start: s, end: e };
}

export function inRange(range: ChequeNumberRange | null, value: number): boolean {
  return range !== null && value >= range.start && value <= range.end;
}

/** The integer numbers the chequebook's saved cheques hold, but the one being edited. */
export function usedChequeNumbers(
  cheques: readonly { id?: string; chequeNumber?: unknown }[],
  savedId: string | null,
): Set<number> {
  const used = new Set<number>();
  for (const cheque of cheques) {
    if (savedId !== null && cheque.id === savedId) continue;
    if (Number.isSafeInteger(cheque.chequeNumber)) used.add(cheque.chequeNumber as number);
  }
  return used;
}

/**
 * The next number after the highest one used when that is free, else the
 * lowest free one, else (every leaf used) the range's first number.
 */
export function suggestChequeNumber(range: ChequeNumberRange | null, used: ReadonlySet<number>): number | null {
  if (range === null) return null;
  let highest: number | null = null;
  for (const value of used) {
    if (inRange(range, value) && (highest === null || value > highest)) highest = value;
  }
  if (highest !== null && highest + 1 <= range.end && !used.has(highest + 1)) return highest + 1;
  for (let value = range.start; value <= range.end; value += 1) {
    if (!used.has(value)) return value;
  }
  return range.start;
}

/**
 * The numbers the select offers, ascending: the whole range, used or not,
 * and the number a reopened cheque was saved with when it lies outside it.
 */
export function chequeNumberChoices(range: ChequeNumberRange | null, keptNumber: number | null): number[] {
  const choices: number[] = [];
  if (keptNumber !== null && (range === null || keptNumber < range.start)) choices.push(keptNumber);
  if (range !== null) for (let value = range.start; value <= range.end; value += 1) choices.push(value);
  if (keptNumber !== null && range !== null && keptNumber > range.end) choices.push(keptNumber);
  return choices;
}

/** The chosen number as saved: an integer of the range or the reopened cheque's own number, else null. */
export function savedChequeNumber(chosen: string, range: ChequeNumberRange | null, keptNumber: number | null): number | null {
  if (!/^\d+$/.test(chosen)) return null;
  const value = Number(chosen);
  if (!Number.isSafeInteger(value)) return null;
  return inRange(range, value) || value === keptNumber ? value : null;
}
