import { describe, expect, it } from 'vitest';
import type { Bank, Chequebook, ChequeTemplate } from '@/data';
import { chequebookBankIds, chequebookLabel, joinChequebooks, type TemplateList } from './chequebookJoin';

const bank = (id: string, name: string): Bank => ({ id, name });
const template = (id: string, name: string) => ({ id, name }) as ChequeTemplate;
const book = (id: string, bankId: string, templateId: string, extra: Partial<Chequebook> = {}): Chequebook => ({
  id,
  bankId,
  templateId,
  accountNumber: '001',
  ...extra,
});

const banks = [bank('b1', 'Harbour Bank'), bank('b2', 'Desert Bank')];
const lists: Record<string, TemplateList> = {
  b1: { templates: [template('t1', 'Current Account')], failed: false },
  b2: { templates: undefined, failed: false },
};
const templatesOf = (bankId: string) => lists[bankId] ?? { templates: undefined, failed: true };

describe('chequebooks with their bank and template', () => {
  it.each([
    ['found in both lists', book('c1', 'b1', 't1'), 'ready', 'Harbour Bank / Current Account'],
    ['its template deleted', book('c2', 'b1', 't9'), 'missing', 'Harbour Bank / Template missing'],
    ['its bank deleted (and its templates with it)', book('c3', 'b9', 't1'), 'missing', 'Template missing'],
    ['its bank’s templates still loading', book('c4', 'b2', 't2'), 'loading', 'Desert Bank / '],
  ] as const)('a chequebook %s is %s and labelled %j', (_name, stored, state, label) => {
    const [joined] = joinChequebooks([stored], banks, templatesOf);
    expect(joined!.state).toBe(state);
    expect(chequebookLabel(joined!)).toBe(label);
  });

  it('takes the records from the lists, not the copies a back end put on the chequebook', () => {
    const stale = book('c1', 'b1', 't9', { bank: bank('b1', 'Old name'), template: template('t9', 'Deleted template') });
    const [joined] = joinChequebooks([stale], banks, templatesOf);
    expect(joined).toMatchObject({ state: 'missing', chequebook: { bank: { name: 'Harbour Bank' } } });
    expect(joined!.chequebook.template).toBeUndefined();
  });

  it('waits for the bank list, and a failed template read marks its chequebooks missing', () => {
    expect(joinChequebooks([book('c1', 'b1', 't1')], undefined, templatesOf)[0]!.state).toBe('loading');
    const failed = joinChequebooks([book('c1', 'b1', 't1')], banks, () => ({ templates: undefined, failed: true }));
    expect(failed[0]!.state).toBe('missing');
  });

  it('reads the templates of each existing bank once', () => {
    expect(chequebookBankIds([book('a', 'b1', 't'), book('b', 'b9', 't'), book('c', 'b1', 'u'), book('d', 'b2', 't')], banks)).toEqual(['b1', 'b2']);
  });
});
