import { describe, expect, it } from 'vitest';
import { parseAmount } from './amounts';
import {
  applyTemplateOverride,
  composeFieldTexts,
  isFieldSuppressed,
  mergeTemplateOverride,
  splitAmountWords,
  splitPayee,
} from './field-texts';
import { cheque, field, template, tenPerChar } from './test-fixtures';
import { findCurrency } from './words';

const measure = { measureText: tenPerChar };

describe('splitPayee', () => {
  // Payee boxes 300 and 400 pixels wide: 280 and 380 usable, 28 and 38 characters.
  const line1 = field('payee', { width: 0.3 });
  const line2 = field('payee_line_2', { width: 0.4 });
  const long = '  Sample   Long Payee Name Wrapping Over Two Lines Ltd. ';

  it.each([
    ['both lines visible', [line1, line2], { line1: 'Sample Long Payee Name', line2: 'Wrapping Over Two Lines Ltd.' }],
    ['the second line hidden', [line1, { ...line2, visible: false }], { line1: 'Sample Long Payee Name Wrapping Over Two Lines Ltd.', line2: '' }],
    ['the first line hidden', [{ ...line1, visible: false }, line2], { line1: '', line2: 'Sample Long Payee Name Wrapping Over Two Lines Ltd.' }],
    ['the first line in upper case', [{ ...line1, caseMode: 'upper' }, line2], { line1: 'SAMPLE LONG PAYEE NAME', line2: 'WRAPPING OVER TWO LINES LTD.' }],
  ])('with %s', (_name, fields, expected) => {
    expect(splitPayee(long, fields, 1000, 12, measure)).toEqual(expected);
  });
});

describe('splitAmountWords', () => {
  const amount = parseAmount('1,250.75', 2)!;
  const aed = findCurrency('AED');
  const line1 = field('amount_words_line_1', { width: 0.4 });
  const line2 = field('amount_words_line_2', { width: 0.4 });

  it.each([
    ['over both lines', [line1, line2], { line1: 'One Thousand Two Hundred Fifty Dirhams', line2: 'and Seventy Five Fils Only' }],
    ['never, without a second line', [line1], { line1: 'One Thousand Two Hundred Fifty Dirhams and Seventy Five Fils Only', line2: '' }],
    ['onto the second line when the first is hidden', [{ ...line1, visible: false }, line2], { line1: '', line2: 'One Thousand Two Hundred Fifty Dirhams and Seventy Five Fils Only' }],
    ['into the first line when neither is visible', [], { line1: 'One Thousand Two Hundred Fifty Dirhams and Seventy Five Fils Only', line2: '' }],
  ])('puts the words %s', (_name, fields, expected) => {
    expect(splitAmountWords(amount, aed, fields, 1000, 12, measure)).toEqual(expected);
  });

  it('gives no words for an amount finer than a hundredth', () => {
    expect(splitAmountWords(parseAmount('1.005', 3)!, aed, [line1, line2], 1000, 12, { ...measure, decimalPlaces: 3 })).toEqual({ line1: '', line2: '' });
  });
});

describe('composeFieldTexts', () => {
  it('composes every key of a cheque', () => {
    expect(composeFieldTexts(template(), cheque({ payee: '  Acme   Trading ' }), measure)).toEqual({
      payee: 'Acme Trading',
      payee_line_2: '',
      date: '05/03/2026',
      amount_numbers: '1,250.00',
      amount_words_line_1: 'One Thousand Two Hundred Fifty Only',
      amount_words_line_2: '',
      crossing: 'A/C Payee',
      memo: 'Rent March',
    });
  });

  it('composes no_crossing to the empty text', () => {
    expect(composeFieldTexts(template(), cheque({ crossing: 'no_crossing' }), measure).crossing).toBe('');
  });
});

describe('isFieldSuppressed', () => {
  it.each([
    [{ payee: false }, 'payee_line_2', true],
    [{ payee: false, payee_line_2: true }, 'payee_line_2', false],
    [undefined, 'memo', false],
    [null, 'payee', false],
    [{ memo: true }, 'memo', false],
    [{ memo: false }, 'memo', true],
    [{ payee: false }, 'memo', false],
  ] as const)('switches %j, key %s: %s', (switches, key, expected) => {
    expect(isFieldSuppressed(switches, key)).toBe(expected);
  });
});

describe('template overrides', () => {
  it('replaces fields by key in the template order and appends the new ones', () => {
    const movedDate = field('date', { x: 0.5 });
    const merged = mergeTemplateOverride([field('payee'), field('date'), field('memo')], [movedDate, field('crossing')]);
    expect(merged.map((f) => f.key)).toEqual(['payee', 'date', 'memo', 'crossing']);
    expect(merged[1]).toBe(movedDate);
  });

  it('lays the override font size and fields over the template', () => {
    const base = template();
    expect(applyTemplateOverride(base, null)).toBe(base);
    const effective = applyTemplateOverride(base, { templateId: base.id, fontSize: 9, fields: [field('memo', { visible: false })] });
    expect(effective.fontSize).toBe(9);
    expect(effective.fields.find((f) => f.key === 'memo')?.visible).toBe(false);
    expect(effective.fields).toHaveLength(8);
    expect(base.fontSize).toBe(12);
  });
});
