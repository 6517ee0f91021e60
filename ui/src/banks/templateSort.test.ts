import { describe, expect, it } from 'vitest';
import { sortTemplates, type TemplateSort } from './templateSort';

interface T {
  id: string;
  sortOrder?: number;
  chequeWidthMm?: number;
  chequeHeightMm?: number;
  imageWidth: number;
  imageHeight: number;
}

const t = (id: string, w: number, h: number, sortOrder?: number): T => ({
  id,
  sortOrder,
  chequeWidthMm: w,
  chequeHeightMm: h,
  imageWidth: 1000,
  imageHeight: 450,
});

// Served order: the back end's (most recently saved first).
const served: T[] = [
  t('big', 200, 90, 3),
  t('mid', 175, 80, 1),
  t('small', 160, 70, 2),
  t('wide', 180, 70, undefined), // area 12600, as "tall"
  t('tall', 140, 90, undefined),
  t('twin-a', 150, 80, undefined),
  t('twin-b', 150, 80, undefined),
  { id: 'pixels', imageWidth: 560, imageHeight: 238 },
];

const ids = (sort: TemplateSort) => sortTemplates(served, sort).map((template) => template.id);

describe('template picker orders', () => {
  it.each<[TemplateSort, string[]]>([
    ['default', ['mid', 'small', 'big', 'wide', 'tall', 'twin-a', 'twin-b', 'pixels']],
    ['small-to-large', ['small', 'twin-a', 'twin-b', 'tall', 'wide', 'mid', 'big', 'pixels']],
    ['large-to-small', ['pixels', 'big', 'mid', 'wide', 'tall', 'twin-a', 'twin-b', 'small']],
  ])('%s', (sort, expected) => {
    expect(ids(sort)).toEqual(expected);
  });

  it('sorts a copy and leaves the served list as it was', () => {
    const before = served.map((template) => template.id);
    sortTemplates(served, 'small-to-large');
    expect(served.map((template) => template.id)).toEqual(before);
  });
});
