import { describe, expect, it } from 'vitest';
import { template as makeTemplate, tenPerChar } from '@/engine/test-fixtures';
import type { Bank, ChequeJob } from '@/data';
import { applyChequeImport } from './applyChequeImport';
import { chequeJobSaveBody } from './chequeJobSaveBody';
import { changeDecimalPlaces, editCheque, shownCheques } from './jobEdits';
import {
  buildBacksideText,
  chequeCountFromDigits,
  choosePaymentMode,
  clearToNewJob,
  newJobValues,
  normaliseJobFrequency,
  openedJobValues,
  type ChequeJobValues,
} from '@/inputs/jobValues';
import {
  isPrintableFieldChecked,
  isPrintableFieldCheckedForAll,
  setPrinted,
  togglePrintableField,
  togglePrintableFieldForAll,
} from './printSwitches';

const TODAY = '05/03/2026';
// Wide word lines, so every phrase stays on line 1 with the ten-per-character measure.
const template = makeTemplate({
  currency: 'AED',
  imageWidth: 4000,
  fields: makeTemplate().fields.map((f) => (f.key === 'amount_words_line_1' ? { ...f, width: 0.9 } : f)),
});
const measure = { measureText: tenPerChar };

const job = (changes: Partial<ChequeJobValues> = {}): ChequeJobValues => ({
  ...newJobValues('AED', TODAY),
  payee: 'Harbour Lettings',
  amount: '1,000.00',
  chequeCount: 3,
  ...changes,
});
const show = (values: ChequeJobValues) => shownCheques(template, values, measure);
const byId = (values: ChequeJobValues, id: string) => show(values).find((c) => c.id === id)!;
const edit = (values: ChequeJobValues, id: string, key: 'payee' | 'amount' | 'date' | 'crossing' | 'memo', value: string) =>
  editCheque(values, show(values), id, key, value, TODAY);

describe('per-cheque edits', () => {
  it('an edited cheque keeps its own amount while the job amount changes the others', () => {
    const edited = edit(job(), 'repeat-1', 'amount', '250.00');
    const later = show({ ...edited, amount: '2,000.00' });
    expect(later.map((c) => c.amount)).toEqual(['2,000.00', '250.00', '2,000.00']);
    expect(later[1]!.amountWordsLine1).toBe('Two Hundred Fifty Only');
    expect(later[0]!.amountWordsLine1).toBe('Two Thousand Only');
  });

  it.each([
    ['AED', 'Two Hundred Fifty Dirhams and Fifty Fils Only'],
    ['USD', 'Two Hundred Fifty Dollars and Fifty Cents Only'],
    ['GBP', 'Two Hundred Fifty Pounds and Fifty Pence Only'],
  ])('an edited amount is spelled in the job’s currency %s', (currencyCode, words) => {
    const edited = edit(job(), 'repeat-1', 'amount', '250.50');
    expect(byId({ ...edited, currencyCode }, 'repeat-1').amountWordsLine1).toBe(words);
  });

  it('new decimal places write every cheque’s own amount again, so figures and words agree', () => {
    const edited = edit(job({ amount: '1,250.50' }), 'repeat-1', 'amount', '250.75');
    const whole = changeDecimalPlaces(edited, 0);
    expect(whole.amount).toBe('1,250');
    expect(whole.chequeOverrides['repeat-1']!.amount).toBe('250');
    expect(byId(whole, 'repeat-1')).toMatchObject({ amount: '250', amountWordsLine1: 'Two Hundred Fifty Only' });
    const back = changeDecimalPlaces(whole, 2);
    expect([back.amount, back.chequeOverrides['repeat-1']!.amount]).toEqual(['1,250', '250']);
  });

  it('an emptied cheque amount has no words, not the job amount’s', () => {
    const emptied = edit(job(), 'repeat-2', 'amount', '');
    expect(byId(emptied, 'repeat-2')).toMatchObject({ amount: '', amountWordsLine1: '', amountWordsLine2: '' });
  });

  it('an edit completes the entry from the shown cheque and takes the cheque’s printed mark away', () => {
    const values = job({ printedChequeIds: ['repeat-1', 'repeat-2'], crossing: 'A/C Payee', memo: 'Rent' });
    const edited = edit(values, 'repeat-1', 'payee', 'Dubai Water');
    expect(edited.printedChequeIds).toEqual(['repeat-2']);
    expect(edited.chequeOverrides['repeat-1']).toEqual({
      payee: 'Dubai Water',
      amount: '1,000.00',
      date: '05/04/2026',
      crossing: 'A/C Payee',
      memo: 'Rent',
    });
    // The cheque no longer follows the job's payee; the others do.
    expect(show({ ...edited, payee: 'Someone Else' }).map((c) => c.payee)).toEqual(['Someone Else', 'Dubai Water', 'Someone Else']);
  });

  it('an edit of a cheque that is neither shown nor edited before changes nothing', () => {
    const values = job();
    expect(editCheque(values, show(values), 'repeat-9', 'payee', 'X', TODAY).chequeOverrides).toBe(values.chequeOverrides);
  });

  it('entries made under one payment option or count hide under another and return with it', () => {
    const edited = edit(job(), 'repeat-2', 'payee', 'Own Payee');
    const switched = { ...togglePrintableField(edited.chequePrintableFieldVisibility, 'repeat-2', 'date') };
    const values = { ...edited, chequePrintableFieldVisibility: switched, printedChequeIds: ['repeat-2'] };
    const split = { ...values, mode: 'split' as const };
    expect(show(split).map((c) => c.payee)).toEqual(['Harbour Lettings', 'Harbour Lettings', 'Harbour Lettings']);
    expect(isPrintableFieldCheckedForAll(split.chequePrintableFieldVisibility, show(split).map((c) => c.id), 'date')).toBe(true);
    expect(split.printedChequeIds.some((id) => show(split).some((c) => c.id === id))).toBe(false);
    expect(show({ ...split, mode: 'repeat' })[2]!.payee).toBe('Own Payee');
    expect(show({ ...values, chequeCount: 2 }).map((c) => c.payee)).toEqual(['Harbour Lettings', 'Harbour Lettings']);
    expect(show({ ...values, chequeCount: 3 })[2]!.payee).toBe('Own Payee');
  });
});

describe('print switches and printed marks', () => {
  const pair = ['payee', 'payee_line_2'];
  it.each([
    ['all on switch off', {}, { payee: false, payee_line_2: false }],
    ['all off switch on', { payee: false, payee_line_2: false }, { payee: true, payee_line_2: true }],
    ['one of the pair off switches both on', { payee_line_2: false, date: false }, { payee: true, payee_line_2: true, date: false }],
  ])('one cheque: %s', (_name, own, expected) => {
    const next = togglePrintableField({ 'repeat-0': own, 'repeat-1': { memo: false } }, 'repeat-0', pair);
    expect(next['repeat-0']).toEqual(expected);
    expect(next['repeat-1']).toEqual({ memo: false });
  });

  it('for all shown cheques: any one off switches all on, else all off; cheques not shown keep theirs', () => {
    const shown = ['repeat-0', 'repeat-1'];
    const start = { 'repeat-1': { date: false }, 'split-0': { date: false } };
    expect(isPrintableFieldCheckedForAll(start, shown, 'date')).toBe(false);
    const on = togglePrintableFieldForAll(start, shown, 'date');
    expect(on).toEqual({ 'repeat-0': { date: true }, 'repeat-1': { date: true }, 'split-0': { date: false } });
    const off = togglePrintableFieldForAll(on, shown, 'date');
    expect(shown.map((id) => isPrintableFieldChecked(off, id, 'date'))).toEqual([false, false]);
    expect(off['split-0']).toEqual({ date: false });
  });

  it('a printed mark is added once and removed', () => {
    expect(setPrinted(['a'], 'b', true)).toEqual(['a', 'b']);
    expect(setPrinted(['a', 'b'], 'a', true)).toEqual(['a', 'b']);
    expect(setPrinted(['a', 'b'], 'a', false)).toEqual(['b']);
  });
});

describe('job values', () => {
  it('a new job, and the page after "Print All", is blank on the template’s currency with two decimals', () => {
    const blank = {
      payee: '', crossing: 'no_crossing', memo: '', currencyCode: 'SAR', decimalPlaces: 2, amount: '', mode: 'repeat',
      frequency: '1m', chequeCount: 1, startDate: TODAY, voucherNo: '', customer: '', unit: '', contactNo: '',
      propertyRef: '', printedChequeIds: [], chequeOverrides: {}, chequePrintableFieldVisibility: {},
    };
    expect(newJobValues('SAR', TODAY)).toEqual(blank);
    expect(clearToNewJob('SAR', TODAY)).toEqual(blank);
  });

  it.each([
    ['contract', '5m', '12m'],
    ['contract', '3m', '3m'],
    ['contract', '24m', '24m'],
    ['contract', 'weekly', '12m'],
    ['repeat', '5m', '5m'],
    ['split', '24m', '24m'],
  ])('normaliseJobFrequency(%s, %s) is %s', (mode, frequency, expected) => {
    expect(normaliseJobFrequency(mode, frequency)).toBe(expected);
  });

  it.each([
    ['repeat', '3m', 'contract', '3m'],
    ['repeat', '5m', 'contract', '12m'],
    ['contract', '24m', 'repeat', '1m'],
    ['contract', '12m', 'split', '12m'],
    ['split', '7m', 'repeat', '7m'],
  ] as const)('from %s with %s, choosing %s gives %s', (_from, frequency, mode, expected) => {
    expect(choosePaymentMode(mode, frequency)).toEqual({ mode, frequency: expected });
  });

  it.each([
    ['', 1],
    ['0', 1],
    ['12', 12],
    ['500', 500],
    ['5000', 500],
  ])('the count field’s digits %j give %d cheques', (digits, count) => {
    expect(chequeCountFromDigits(digits)).toBe(count);
  });

  it('an opened job keeps its values; what it lacks or holds out of range starts as for a new job', () => {
    const stored = {
      payee: 'Acme', mode: 'contract', frequency: '5m', chequeCount: 5000, decimalPlaces: 7, currencyCode: 'USD',
      printedChequeIds: ['contract-0', 3], chequeOverrides: null, unit: 'A-101',
    } as unknown as ChequeJob;
    expect(openedJobValues(stored, 'AED', TODAY)).toMatchObject({
      payee: 'Acme', mode: 'contract', frequency: '12m', chequeCount: 500, decimalPlaces: 2, currencyCode: 'USD',
      printedChequeIds: ['contract-0'], chequeOverrides: {}, unit: 'A-101', crossing: 'no_crossing', startDate: TODAY,
    });
  });

  it('the backside text names the filled references in their order', () => {
    expect(buildBacksideText({ propertyRef: ' ', voucherNo: '', unit: ' A-101 ', contactNo: '+971 50 123' })).toBe(
      'Unit Reference: A-101; Contact No: +971 50 123',
    );
  });
});

describe('applyChequeImport', () => {
  const rows = [
    { date: '01/04/2026', amount: '1,200.00', payee: 'First Payee', crossing: 'A/C Payee', memo: 'April' },
    { date: '01/05/2026', amount: '900.00', payee: 'Second Payee', crossing: 'no_crossing', memo: '' },
    { date: '15/06/2026', amount: '75.50', payee: 'Third Payee', crossing: 'Non Negotiable', memo: 'June' },
  ];
  const result = {
    sheetName: 'Sheet1', chequeCount: 3, voucherNo: 'V-7', customer: 'Tenant', unit: 'B-2', contactNo: '050', propertyRef: 'P-9',
    memo: '', currencyCode: null, decimalPlaces: null, cheques: rows,
  };

  it('gives one repeat cheque per row with the row’s own values, numbered from 1', () => {
    const current = job({ mode: 'split', frequency: '6m', currencyCode: 'USD', decimalPlaces: 2, printedChequeIds: ['split-0'] });
    const values = applyChequeImport(result, current, TODAY);
    expect(values).toMatchObject({
      mode: 'repeat', frequency: '1m', chequeCount: 3, startDate: '01/04/2026', payee: 'First Payee', amount: '1,200.00',
      crossing: 'A/C Payee', memo: 'April', currencyCode: 'USD', decimalPlaces: 2, voucherNo: 'V-7', customer: 'Tenant',
      printedChequeIds: [], chequePrintableFieldVisibility: {},
    });
    expect(show(values).map(({ number, payee, amount, date, crossing, memo }) => ({ number, payee, amount, date, crossing, memo }))).toEqual(
      rows.map((row, index) => ({ number: index + 1, ...row })),
    );
  });

  it('takes the file’s memo, currency and decimals when it has them, and today without rows', () => {
    const values = applyChequeImport({ ...result, memo: 'Sheet memo', currencyCode: 'GBP', decimalPlaces: 3, cheques: [], chequeCount: 1 }, job(), TODAY);
    expect(values).toMatchObject({ memo: 'Sheet memo', currencyCode: 'GBP', decimalPlaces: 3, startDate: TODAY, payee: '', amount: '', chequeOverrides: {} });
  });

  it('holds at most 500 cheques', () => {
    const many = Array.from({ length: 520 }, (_, i) => ({ ...rows[0]!, payee: `P${i}` }));
    const values = applyChequeImport({ ...result, chequeCount: 520, cheques: many }, job(), TODAY);
    expect(values.chequeCount).toBe(500);
    expect(Object.keys(values.chequeOverrides)).toHaveLength(500);
  });
});

describe('chequeJobSaveBody', () => {
  const bank = { id: 'bank-1', name: 'Harbour Bank' } as Bank;
  const values = edit(job({ mode: 'repeat' }), 'repeat-1', 'memo', 'Own memo');
  const hidden = { ...values, chequeCount: 1 };
  const order = [
    'bank', 'template', 'payee', 'crossing', 'memo', 'currencyCode', 'decimalPlaces', 'amount', 'mode', 'frequency',
    'chequeCount', 'startDate', 'voucherNo', 'customer', 'unit', 'contactNo', 'propertyRef', 'printedChequeIds',
    'chequeOverrides', 'chequePrintableFieldVisibility', 'cheques',
  ];

  it('sends a new job without id, every entry included, cheques with their nine keys in order', () => {
    const body = chequeJobSaveBody({ saved: null, bank, template, values: hidden, cheques: show(hidden) });
    expect(Object.keys(body)).toEqual(order);
    expect(body.chequeOverrides['repeat-1']!.memo).toBe('Own memo');
    expect(body.cheques).toHaveLength(1);
    expect(Object.keys(body.cheques[0]!)).toEqual(['id', 'number', 'date', 'amount', 'amountWordsLine1', 'amountWordsLine2', 'payee', 'crossing', 'memo']);
  });

  it('sends an opened job under its id and with its stored creation time', () => {
    const body = chequeJobSaveBody({ saved: { id: 'job-9', createdAt: '2026-01-05T08:00:00.000Z' }, bank, template, values, cheques: show(values) });
    expect(Object.keys(body)).toEqual(['jobId', ...order, 'createdAt']);
    expect([body.jobId, body.createdAt]).toEqual(['job-9', '2026-01-05T08:00:00.000Z']);
  });
});
