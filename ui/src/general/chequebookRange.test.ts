import { describe, expect, it } from 'vitest';
import {
  MAX_CHEQUE_LEAVES,
  TOO_MANY_LEAVES,
  canSaveChequebook,
  chequebookPayload,
  leafCount,
  rangeState,
  type ChequebookDraft,
} from './chequebookRange';

const draft = (startText: string, endText: string, extra: Partial<ChequebookDraft> = {}): ChequebookDraft => ({
  bankId: 'bank-1',
  templateId: 'template-1',
  accountNumber: ' 0012-3456 ',
  startText,
  endText,
  ...extra,
});

describe('the range of a chequebook', () => {
  it.each([
    // start, end, stored leaves, can save, leaves shown
    ['101', '150', undefined, true, 50],
    ['100', '100', undefined, true, 1],
    [' 100001 ', '100050', undefined, true, 50],
    ['', '', undefined, true, undefined],
    ['  ', '', 50, true, undefined],
    ['0', '10', undefined, false, undefined],
    ['1.5', '10', undefined, false, undefined],
    ['1e2', '200', undefined, false, undefined],
    ['-5', '10', undefined, false, undefined],
    ['150', '101', undefined, false, undefined],
    ['150', '101', 50, false, 50],
    ['101', '', undefined, false, undefined],
    ['', '150', 50, false, 50],
    ['1', String(MAX_CHEQUE_LEAVES), undefined, true, MAX_CHEQUE_LEAVES],
    ['1', String(MAX_CHEQUE_LEAVES + 1), undefined, false, undefined],
    ['1', '99999999999999999999', undefined, false, undefined],
  ] as const)('%j to %j (stored %j): saveable %j, leaves %j', (start, end, stored, saveable, leaves) => {
    expect(canSaveChequebook(draft(start, end))).toBe(saveable);
    expect(leafCount(rangeState(start, end), stored)).toBe(leaves);
  });

  it('says why a range beyond the bound cannot be saved', () => {
    expect(rangeState('100000', '200000')).toEqual({ kind: 'too many', reason: TOO_MANY_LEAVES });
    expect(TOO_MANY_LEAVES).toBe('A chequebook holds at most 10,000 cheque leaves.');
  });

  it.each([
    ['no bank', { bankId: null }],
    ['no template', { templateId: '' }],
    ['an account number of blanks', { accountNumber: ' \t ' }],
  ])('is not saveable with %s', (_name, extra) => {
    expect(canSaveChequebook(draft('101', '150', extra))).toBe(false);
  });
});

describe('the chequebook sent', () => {
  it('carries the range and its leaves, the account number trimmed', () => {
    expect(chequebookPayload(draft('101', '150'))).toEqual({
      bankId: 'bank-1',
      templateId: 'template-1',
      accountNumber: '0012-3456',
      startingChequeNumber: 101,
      endingChequeNumber: 150,
      chequeLeafCount: 50,
    });
  });

  it('without a range sends neither numbers nor a leaf count, also for an edited chequebook that had one', () => {
    const edited = { id: 'book-7', createdAt: '2026-01-02T03:04:05.000Z' };
    expect(chequebookPayload(draft('', ''), edited)).toEqual({
      bankId: 'bank-1',
      templateId: 'template-1',
      accountNumber: '0012-3456',
      chequebookId: 'book-7',
      createdAt: '2026-01-02T03:04:05.000Z',
    });
  });
});
