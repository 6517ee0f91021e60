import { describe, expect, it } from 'vitest';
import type { Chequebook } from '@/data';
import { chequebooksUsing, deleteUsesText, usesState } from './deleteUses';

const book = (bankId: string, templateId: string) => ({ bankId, templateId, accountNumber: '1' }) as Chequebook;

describe('what a delete leaves behind', () => {
  it('counts a bank’s chequebooks by the bank, a template’s by the template', () => {
    const books = [book('b1', 't1'), book('b1', 't2'), book('b2', 't1')];
    expect(chequebooksUsing(books, { bankId: 'b1' })).toBe(2);
    expect(chequebooksUsing(books, { bankId: 'b1', templateId: 't1' })).toBe(2);
    expect(chequebooksUsing(books, { bankId: 'b1', templateId: 't3' })).toBe(0);
  });

  it.each([
    [1, 0, 'template', '1 saved cheque job uses it: it keeps its own copy of the template and still opens and prints as saved.'],
    [0, 1, 'bank', '1 chequebook uses it: it stays, marked "Template missing", and writes no cheques until you choose another bank and template for it.'],
    [0, 3, 'template', '3 chequebooks use it: they stay, marked "Template missing", and write no cheques until you choose another template for them.'],
  ] as const)('says %i jobs and %i chequebooks of a %s in words', (jobs, chequebooks, deleted, text) => {
    expect(deleteUsesText({ status: 'counted', uses: { jobs, chequebooks } }, deleted)).toBe(text);
  });

  it('is counted only once both reads have answered, and not countable when either failed', () => {
    expect(usesState({ count: 2, failed: false }, { failed: false }).status).toBe('counting');
    expect(usesState({ failed: true }, { failed: false }).status).toBe('failed');
    expect(usesState({ count: 2, failed: false }, { count: 0, failed: false })).toEqual({ status: 'counted', uses: { jobs: 2, chequebooks: 0 } });
  });
});
