import { describe, expect, it } from 'vitest';
import { shrinkToFit, splitTwoLines } from './fitting';
import { estimateTextWidth, measureTextWidth } from './measure';
import { tenPerChar } from './test-fixtures';

const fixedWidth = (width: number) => () => width;

describe('shrinkToFit', () => {
  it.each([
    ['a text 300 pixels wide in 240 shrinks in proportion', 'some text', 300, 12.8],
    ['a text 600 pixels wide stops at half the size', 'some text', 600, 8],
    ['a text that fits keeps its size', 'some text', 240, 16],
    ['a blank text keeps its size', '   ', 600, 16],
  ])('%s', (_name, text, width, expected) => {
    expect(shrinkToFit(text, 240, 16, fixedWidth(width))).toBe(expected);
  });

  it('keeps the size for a box of no width and measures the trimmed text', () => {
    expect(shrinkToFit('abc', 0, 16, fixedWidth(600))).toBe(16);
    const seen: string[] = [];
    shrinkToFit('  abc  ', 100, 16, (text) => (seen.push(text), 10));
    expect(seen).toEqual(['abc']);
  });
});

describe('measuring without a canvas', () => {
  it('estimates 0.58 em per character', () => {
    expect(estimateTextWidth('abcdefghij', 20)).toBeCloseTo(116, 10);
    expect(measureTextWidth('abcdefghij', 20)).toBeCloseTo(116, 10);
  });
});

describe('splitTwoLines', () => {
  it.each([
    ['the only break that fits both lines', 'aaa bbb ccc ddd', 120, 120, { line1: 'aaa bbb', line2: 'ccc ddd' }],
    ['the least overflow when nothing fits', 'aaaa bb cc dddddd', 100, 100, { line1: 'aaaa bb', line2: 'cc dddddd' }],
    ['a double blank keeps an empty piece', 'a  b', 30, 30, { line1: 'a ', line2: 'b' }],
    ['a text that fits the first line stays whole', 'aaa bbb', 120, 120, { line1: 'aaa bbb', line2: '' }],
    ['one long word stays whole on the first line', 'aaaaaaaaaaaaaaaaaaaa', 120, 120, { line1: 'aaaaaaaaaaaaaaaaaaaa', line2: '' }],
    ['no second line keeps the text whole', 'aaa bbb ccc ddd', 120, 0, { line1: 'aaa bbb ccc ddd', line2: '' }],
    // 'aa bb cc dd ee' in 100 usable: breaks after 2, 3 and 4 words all fit
    // the first line; the fullest first line wins, not the most balanced.
    ['the fullest fitting first line wins', 'aa bb cc dd ee', 120, 200, { line1: 'aa bb cc', line2: 'dd ee' }],
  ])('chooses %s', (_name, text, width1, width2, expected) => {
    expect(splitTwoLines(text, width1, width2, 12, 12, { measureText: tenPerChar })).toEqual(expected);
  });

  it('measures each line at its own size', () => {
    const seen: [string, number][] = [];
    splitTwoLines('aa bb', 40, 40, 12, 9, { measureText: (text, px) => (seen.push([text, px]), 100) });
    expect(seen).toEqual([['aa bb', 16], ['aa', 16], ['bb', 12]]);
  });

  it('measures the lines as their case modes draw them', () => {
    // Upper case is wider here, so what fits in lower case no longer does.
    const upperWide = (text: string) => [...text].reduce((sum, ch) => sum + (ch >= 'A' && ch <= 'Z' ? 20 : 10), 0);
    expect(splitTwoLines('abc def', 90, 200, 12, 12, { measureText: upperWide })).toEqual({ line1: 'abc def', line2: '' });
    expect(splitTwoLines('abc def', 90, 200, 12, 12, { measureText: upperWide, line1CaseMode: 'upper' })).toEqual({
      line1: 'abc',
      line2: 'def',
    });
  });
});
