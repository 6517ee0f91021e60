import { describe, expect, it } from 'vitest';
import { chequesPastTheirBoxes, pastBoxesMessage, textsPastTheirBoxes } from './past-boxes';
import { chequeNumberList } from './refused-cheques';
import { cheque, field, halfEm, template } from './test-fixtures';

// Every field 0.5 of a 1000-pixel image wide: a text box of 480 pixels. At
// 12 pt (16 px) and 0.5 em a character, 60 characters fit whole, and at the
// fitting's floor of half the size (8 px) 120 do; 121 do not.
const wide = template().fields.map((f) => ({ ...f, x: 0, width: 0.5 }));
const past = (overrides: Parameters<typeof cheque>[0], switches?: Record<string, boolean>, fields = wide) =>
  textsPastTheirBoxes(template({ fields }), cheque(overrides), switches, { measureText: halfEm });

describe('a text past its box even at the smallest size the print allows', () => {
  it.each([
    ['a memo that fits whole', { memo: 'x'.repeat(60) }, []],
    ['a memo the print shrinks to fit', { memo: 'x'.repeat(100) }, []],
    ['a memo that just fits at half its size', { memo: 'x'.repeat(120) }, []],
    ['a memo one character past that', { memo: 'x'.repeat(121) }, ['memo']],
    ['a memo of 300 characters', { memo: 'Rent '.repeat(60) }, ['memo']],
    ['trailing blanks, which print no ink, counted as the print measures them', { memo: `${'x'.repeat(60)}${' '.repeat(70)}` }, []],
    ['a long payee on its one line', { payee: 'Payee '.repeat(30) }, ['payee']],
    ['a long crossing', { crossing: 'Not Negotiable '.repeat(12) }, ['crossing']],
    ['several at once, named in a fixed order', { memo: 'm'.repeat(200), payee: 'p'.repeat(200) }, ['payee', 'memo']],
  ] as const)('%s', (_name, overrides, expected) => {
    expect(past(overrides)).toEqual(expected);
  });

  it('follows the two payee lines the print splits the payee over', () => {
    const fields = wide.map((f) => (f.key === 'payee_line_2' ? { ...f, visible: true } : f));
    // 60 words of 5 characters: 359 characters, more than both lines hold at half size (240).
    const long = Array.from({ length: 60 }, () => 'Payee').join(' ');
    expect(past({ payee: long }, undefined, fields)).toEqual(['payee']);
    // Two lines of 60 characters fit at full size; one line would need half.
    const two = `${'a'.repeat(59)} ${'b'.repeat(59)}`;
    expect(past({ payee: two }, undefined, fields)).toEqual([]);
    // On one line the same 119 characters need the print to halve them, and fit there.
    expect(past({ payee: two })).toEqual([]);
  });

  it('counts only what prints: switched off, hidden or no crossing prints nothing', () => {
    const long = { memo: 'm'.repeat(200), crossing: 'c'.repeat(200) };
    expect(past(long)).toEqual(['crossing', 'memo']);
    expect(past(long, { memo: false, crossing: false })).toEqual([]);
    expect(past(long, undefined, wide.map((f) => ({ ...f, visible: f.key !== 'memo' })))).toEqual(['crossing']);
    expect(past({ crossing: 'no_crossing', memo: '' })).toEqual([]);
  });

  it('uses each field’s own size and letter case, as the print does', () => {
    const fields = [field('memo', { width: 0.5, fontSize: 24, caseMode: 'upper' })];
    // 24 pt is 32 px, 16 at half: 60 characters fit there, 61 do not.
    expect(past({ memo: 'x'.repeat(60) }, undefined, fields)).toEqual([]);
    expect(past({ memo: 'x'.repeat(61) }, undefined, fields)).toEqual(['memo']);
  });
});

describe('a print refused for texts past their boxes', () => {
  const long = 'm'.repeat(200);
  const cheques = [
    cheque({ id: 'a', number: 1, memo: long }),
    cheque({ id: 'b', number: 2 }),
    cheque({ id: 'c', number: 3, memo: long }),
    cheque({ id: 'd', number: 4, memo: long, payee: long }),
  ];

  it('finds the cheques of the print that would, with their own switches', () => {
    const refused = chequesPastTheirBoxes(template({ fields: wide }), cheques, (c) => (c.id === 'c' ? { memo: false } : undefined), { measureText: halfEm });
    expect(refused.map(({ cheque: c, texts }) => [c.number, texts])).toEqual([
      [1, ['memo']],
      [4, ['payee', 'memo']],
    ]);
  });

  it('names the cheques and their texts, one sentence for each set of texts', () => {
    const refused = chequesPastTheirBoxes(template({ fields: wide }), cheques, undefined, { measureText: halfEm });
    expect(pastBoxesMessage(refused)).toBe(
      'Cheques 1 and 3 cannot be printed: their memo is too long for its box and would print past it on paper. ' +
        'Cheque 4 cannot be printed: its payee and memo are too long for their boxes and would print past them on paper.',
    );
    expect(pastBoxesMessage(refused.slice(0, 1), 'This cheque')).toBe(
      'This cheque cannot be printed: its memo is too long for its box and would print past it on paper.',
    );
  });

  it.each([
    [[7], '7'],
    [[2, 5, 7], '2, 5 and 7'],
    [[1, 2], '1 and 2'],
    [Array.from({ length: 120 }, (_, index) => index + 1), '1 to 120'],
    [[5, 1, 2, 3, 9, 10, 11, 12], '1 to 3, 5 and 9 to 12'],
  ])('numbers %j are said as %s', (numbers, said) => {
    expect(chequeNumberList(numbers)).toBe(said);
  });
});
