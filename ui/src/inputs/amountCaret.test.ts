import { describe, expect, it } from 'vitest';
import { formatAmountInput } from '@/engine';
import { caretAfterFormatting } from './amountCaret';

// "|" marks the caret.
const split = (text: string) => ({ text: text.replace('|', ''), caret: text.indexOf('|') });

describe('caretAfterFormatting', () => {
  it.each([
    ['1000|', '1,000|'],
    ['1|000', '1|,000'],
    ['12|34', '1,2|34'],
    ['1,2345|', '12,345|'],
    ['1,239|4', '12,39|4'],
    ['|5,000', '|5,000'],
    ['1,0|00.50', '1,0|00.50'],
    ['123456.5|', '123,456.5|'],
    ['12a|3', '12|3'],
  ])('typing to %j leaves the caret at %j', (typed, expected) => {
    const input = split(typed);
    const formatted = formatAmountInput(input.text, 2);
    const want = split(expected);
    expect(formatted).toBe(want.text);
    expect(caretAfterFormatting(input.text, input.caret, formatted)).toBe(want.caret);
  });
});
