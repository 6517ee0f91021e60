// The cheque-number range of a chequebook as its editor reads the two typed
// numbers: whether the form may be saved with them, the leaf count it shows
// and sends, and the chequebook record that goes to the server.

import type { Chequebook } from '@/data';

/**
 * The most leaves one chequebook may hold. The cheque entry lists every
 * number of the range in one select and looks each one up among the used
 * numbers, so a typo of 1000001–9999999 would build millions of entries.
 */
export const MAX_CHEQUE_LEAVES = 10_000;
export const TOO_MANY_LEAVES = 'A chequebook holds at most 10,000 cheque leaves.';

export type RangeState =
  /** Both numbers blank: a chequebook without a range. */
  | { kind: 'blank' }
  /** Only one number, a number that is not whole, a start below 1 or an end below the start. */
  | { kind: 'unusable' }
  | { kind: 'too many'; reason: string }
  | { kind: 'valid'; start: number; end: number; leaves: number };

const WHOLE = /^\d+$/;

/** A typed number as a whole number, or undefined ("12.5", "1e3", "-1" and blanks are not). */
export function readWholeNumber(text: string): number | undefined {
  const trimmed = text.trim();
  if (!WHOLE.test(trimmed)) return undefined;
  const value = Number(trimmed);
  return Number.isSafeInteger(value) ? value : undefined;
}

export function rangeState(startText: string, endText: string): RangeState {
  const startBlank = startText.trim() === '';
  const endBlank = endText.trim() === '';
  if (startBlank && endBlank) return { kind: 'blank' };
  const start = readWholeNumber(startText);
  const end = readWholeNumber(endText);
  if (start === undefined || end === undefined || start < 1 || end < start) return { kind: 'unusable' };
  const leaves = end - start + 1;
  if (leaves > MAX_CHEQUE_LEAVES) return { kind: 'too many', reason: TOO_MANY_LEAVES };
  return { kind: 'valid', start, end, leaves };
}

/**
 * The leaves the editor shows: the typed range's count; with an unusable
 * range the stored count of the chequebook being edited; none when both
 * numbers are blank (a chequebook without a range has no count to keep).
 */
export function leafCount(range: RangeState, storedLeafCount: number | undefined): number | undefined {
  switch (range.kind) {
    case 'valid':
      return range.leaves;
    case 'blank':
    case 'too many':
      return undefined;
    case 'unusable':
      return typeof storedLeafCount === 'number' ? storedLeafCount : undefined;
  }
}

export interface ChequebookDraft {
  bankId: string | null;
  templateId: string;
  accountNumber: string;
  startText: string;
  endText: string;
}

/**
 * What the save still waits for, in the form's order, as the user reads it
 * beside the disabled button; empty once the chequebook can be saved.
 */
export function chequebookWaitsFor(draft: ChequebookDraft): string[] {
  const range = rangeState(draft.startText, draft.endText);
  const missing: string[] = [];
  if (draft.bankId === null || draft.bankId === '') missing.push('a bank');
  if (draft.accountNumber.trim() === '') missing.push('an account number');
  if (range.kind === 'unusable') missing.push('a cheque range whose last number is not below its first');
  if (range.kind === 'too many') missing.push('a cheque range of at most 10,000 leaves');
  if (draft.templateId === '') missing.push('a cheque template picked above');
  return missing;
}

/** "a, b and c". */
export function listInWords(items: readonly string[]): string {
  if (items.length <= 1) return items.join('');
  return `${items.slice(0, -1).join(', ')} and ${items[items.length - 1]}`;
}

export function canSaveChequebook(draft: ChequebookDraft): boolean {
  const range = rangeState(draft.startText, draft.endText);
  return (
    draft.bankId !== null &&
    draft.bankId !== '' &&
    draft.templateId !== '' &&
    draft.accountNumber.trim() !== '' &&
    (range.kind === 'blank' || range.kind === 'valid')
  );
}

/** What the editor sends; an edit names the chequebook and keeps its first creation time. */
export function chequebookPayload(draft: ChequebookDraft, edited?: Pick<Chequebook, 'id' | 'createdAt'>): Chequebook {
  const range = rangeState(draft.startText, draft.endText);
  const payload: Chequebook = {
    bankId: draft.bankId ?? '',
    templateId: draft.templateId,
    accountNumber: draft.accountNumber.trim(),
  };
  if (range.kind === 'valid') {
    payload.startingChequeNumber = range.start;
    payload.endingChequeNumber = range.end;
    payload.chequeLeafCount = range.leaves;
  }
  if (edited?.id) {
    payload.chequebookId = edited.id;
    if (typeof edited.createdAt === 'string') payload.createdAt = edited.createdAt;
  }
  return payload;
}
