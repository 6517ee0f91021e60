// The template picker's three orders. Each sorts a copy stably, so that
// templates equal in every key keep the order the back end served.

import type { ChequeTemplate } from '@/data';
import { templateDisplaySize } from '@/marks/templateSize';

export type TemplateSort = 'default' | 'small-to-large' | 'large-to-small';

export const templateSortOptions: ReadonlyArray<{ value: TemplateSort; label: string }> = [
  { value: 'default', label: 'Default' },
  { value: 'small-to-large', label: 'Small to large' },
  { value: 'large-to-small', label: 'Large to small' },
];

type Sortable = Pick<ChequeTemplate, 'sortOrder' | 'chequeWidthMm' | 'chequeHeightMm' | 'imageWidth' | 'imageHeight'>;

/**
 * Templates the studio saved carry no sort order: they go after the
 * catalog's numbered ones, in the served order (most recently saved first).
 */
function sortOrderOf(template: Sortable): number {
  const value = template.sortOrder;
  return typeof value === 'number' && Number.isFinite(value) ? value : Number.POSITIVE_INFINITY;
}

function sizeKeys(template: Sortable): [number, number, number] {
  const { width, height } = templateDisplaySize(template);
  return [width * height, width, height];
}

function bySize(a: Sortable, b: Sortable): number {
  const [ka, kb] = [sizeKeys(a), sizeKeys(b)];
  for (let i = 0; i < ka.length; i += 1) if (ka[i] !== kb[i]) return ka[i] - kb[i];
  return 0;
}

export function isTemplateSort(value: string): value is TemplateSort {
  return templateSortOptions.some((option) => option.value === value);
}

export function sortTemplates<T extends Sortable>(templates: readonly T[], sort: TemplateSort): T[] {
  const copy = [...templates];
  switch (sort) {
    case 'default': {
      // Infinity − Infinity is NaN; two unnumbered templates are a tie.
      return copy.sort((a, b) => {
        const [oa, ob] = [sortOrderOf(a), sortOrderOf(b)];
        return oa === ob ? 0 : oa < ob ? -1 : 1;
      });
    }
    case 'small-to-large':
      return copy.sort(bySize);
    case 'large-to-small':
      return copy.sort((a, b) => bySize(b, a));
  }
}
