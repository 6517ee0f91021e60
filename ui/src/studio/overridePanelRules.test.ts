import { describe, expect, it } from 'vitest';
import type { TemplateField } from '@/engine';
import {
  cardVisible,
  panelCards,
  setCaseMode,
  setDateFormat,
  setVisible,
  shownDateFormat,
  stepCardFontSize,
  steppedFontSize,
} from './overridePanelRules';

const field = (key: string, label: string, extra: Partial<TemplateField> = {}): TemplateField => ({
  key,
  label,
  x: 0.1,
  y: 0.1,
  width: 0.3,
  height: 0.1,
  visible: true,
  ...extra,
});

const fields: TemplateField[] = [
  field('payee', 'Payee Line 1'),
  field('payee_line_2', 'Payee Line 2', { visible: false }),
  field('amount_words_line_1', 'Amount in words line 1'),
  field('amount_words_line_2', 'Amount in words line 2'),
  field('amount_numbers', 'Amount (numbers)'),
  field('date', 'Date'),
  field('crossing', 'Crossing', { fontSize: 20 }),
  field('memo', 'Memo'),
  field('stamp', 'Stamp'),
];

const cardOf = (key: string) => panelCards(fields).find((card) => card.key === key)!;
const byKey = (list: TemplateField[]) => Object.fromEntries(list.map((f) => [f.key, f]));

describe('the panel’s cards', () => {
  it('one per field in list order, the second lines with their first', () => {
    expect(panelCards(fields).map((card) => [card.title, card.keys])).toEqual([
      ['Payee', ['payee', 'payee_line_2']],
      ['Amount in words', ['amount_words_line_1', 'amount_words_line_2']],
      ['Amount (numbers)', ['amount_numbers']],
      ['Date', ['date']],
      ['Crossing', ['crossing']],
      ['Memo', ['memo']],
      ['Stamp', ['stamp']],
    ]);
  });

  it('a card is on only while every field of it is visible, and its switch sets them all', () => {
    expect(cardVisible(fields, cardOf('payee'))).toBe(false);
    expect(cardVisible(fields, cardOf('amount_words_line_1'))).toBe(true);
    const hidden = byKey(setVisible(fields, cardOf('amount_words_line_1').keys, false));
    expect([hidden.amount_words_line_1.visible, hidden.amount_words_line_2.visible, hidden.payee.visible]).toEqual([false, false, true]);
  });
});

describe('font sizes', () => {
  it.each([
    [14, 1, 15],
    [36, 1, 36],
    [8, -1, 8],
    [40, -1, 36],
    [40, 1, 36],
    [5, 1, 8],
  ] as const)('%s pt, %s: %s pt', (points, step, next) => {
    expect(steppedFontSize(points, step)).toBe(next);
  });

  it('a card steps from its field’s size (the default when it has none) and gives every field of it that size', () => {
    const payee = byKey(stepCardFontSize(fields, cardOf('payee'), 14, 1));
    expect([payee.payee.fontSize, payee.payee_line_2.fontSize, payee.memo.fontSize]).toEqual([15, 15, undefined]);
    expect(byKey(stepCardFontSize(fields, cardOf('crossing'), 14, -1)).crossing.fontSize).toBe(19);
  });
});

describe('case and date format', () => {
  it('a case is set on the whole card and can be changed but not cleared', () => {
    const upper = setCaseMode(fields, cardOf('amount_words_line_1'), 'upper');
    expect(byKey(upper).amount_words_line_2.caseMode).toBe('upper');
    expect(byKey(setCaseMode(upper, cardOf('amount_words_line_1'), undefined)).amount_words_line_1.caseMode).toBe('upper');
    expect(byKey(setCaseMode(upper, cardOf('amount_words_line_1'), 'capitalize')).amount_words_line_1.caseMode).toBe('capitalize');
  });

  it('the date format shows dd/mm/yyyy until one is chosen; a value outside the options is ignored', () => {
    expect(shownDateFormat(fields)).toBe('dd/mm/yyyy');
    const chosen = setDateFormat(fields, 'yyyy-mm-dd');
    expect(shownDateFormat(chosen)).toBe('yyyy-mm-dd');
    expect(shownDateFormat(setDateFormat(chosen, 'yyyy/dd/mm'))).toBe('yyyy-mm-dd');
  });
});
