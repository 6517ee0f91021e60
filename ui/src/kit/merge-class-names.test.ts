import { describe, expect, it } from 'vitest';

import { MERGED_CLASS_LISTS, mergeClassNames, twMerge } from './merge-class-names';

const cardHeaderList = [...MERGED_CLASS_LISTS][1];

describe('mergeClassNames', () => {
  it.each([
    ['a caller shadow replaces a surface shadow', ['shadow-surface-md', 'shadow-none'], 'shadow-none'],
    ['a stock shadow replaces a surface shadow', ['shadow-surface-md', 'shadow-lg'], 'shadow-lg'],
    ['a surface shadow replaces a stock shadow', ['shadow-sm', 'shadow-surface-xl'], 'shadow-surface-xl'],
    ['the button shadows belong to the same group', ['shadow-theme-button', 'shadow-theme-button-strong'], 'shadow-theme-button-strong'],
    ['a shadow colour stays beside a surface shadow', ['shadow-surface-md', 'shadow-red-500'], 'shadow-surface-md shadow-red-500'],
    ['an accent fill replaces a semantic fill', ['bg-primary', 'bg-theme-50'], 'bg-theme-50'],
    ['an accent text colour keeps the text size', ['text-sm', 'text-theme-700'], 'text-sm text-theme-700'],
    ['a later height and radius win', ['h-8 rounded-lg bg-primary', 'h-12 rounded-none bg-red-500'], 'h-12 rounded-none bg-red-500'],
    ['a larger radius of the scale replaces another', ['rounded-3xl', 'rounded-4xl'], 'rounded-4xl'],
    ['the heading face keeps the weight', ['font-heading', 'font-medium'], 'font-heading font-medium'],
    ['variants keep their own slot', ['hover:bg-muted', 'bg-red-500'], 'hover:bg-muted bg-red-500'],
    ['a caller class after a welcome card list still replaces its own', [cardHeaderList, 'gap-4'], `${cardHeaderList.replace(' gap-1.5', '')} gap-4`],
  ])('%s', (_name, inputs, expected) => {
    expect(mergeClassNames(...inputs)).toBe(expected);
  });

  it('joins conditional values and lists and drops empty ones', () => {
    expect(mergeClassNames('px-2', false, null, undefined, ['py-1', { 'text-sm': true, hidden: false }])).toBe(
      'px-2 py-1 text-sm',
    );
  });

  it.each([...MERGED_CLASS_LISTS])('the welcome card list %s is one tailwind-merge leaves as it is', (list) => {
    expect(twMerge(list)).toBe(list);
  });
});
