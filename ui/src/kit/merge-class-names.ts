import { clsx, type ClassValue } from 'clsx';
import { extendTailwindMerge } from 'tailwind-merge';

const accentShades = ['50', '100', '200', '300', '400', '500', '600', '700', '800', '900', '950'];

// tailwind-merge only knows Tailwind's stock scales. Without these entries it
// reads `shadow-surface-md` as a shadow *colour* (any unknown word is a
// colour to it), so a caller's `shadow-lg` or `shadow-none` would be kept
// beside the kit's shadow instead of replacing it.
export const twMerge = extendTailwindMerge({
  extend: {
    theme: {
      shadow: [
        'surface-xs',
        'surface-sm',
        'surface-md',
        'surface-lg',
        'surface-xl',
        'surface-2xl',
        'surface-inset-row',
        'theme-button',
        'theme-button-strong',
      ],
      color: accentShades.map((shade) => `theme-${shade}`),
      font: ['heading'],
    },
  },
});

/**
 * The welcome card's class lists (its card parts, the card with its width),
 * in none of which a class overrides another: the tests merge each.
 * tailwind-merge builds its tables of every Tailwind utility on its first
 * merge, 1.8 MiB of the web process for as long as the page lives; these
 * lists are returned as they are, so the welcome card shows without that
 * first merge.
 */
export const MERGED_CLASS_LISTS: ReadonlySet<string> = new Set([
  'group/card flex flex-col gap-6 overflow-hidden rounded-4xl bg-card py-6 text-sm text-card-foreground shadow-surface-md has-[>img:first-child]:pt-0 data-[size=sm]:gap-4 data-[size=sm]:py-4 *:[img:first-child]:rounded-t-4xl w-full max-w-lg',
  'group/card-header grid auto-rows-min items-start gap-1.5 px-6 group-data-[size=sm]/card:px-4 [.border-b]:pb-6 group-data-[size=sm]/card:[.border-b]:pb-4',
  'font-heading text-base leading-snug font-medium',
  'text-sm text-muted-foreground',
  'px-6 group-data-[size=sm]/card:px-4',
]);

/**
 * Joins class arguments (texts, conditional values, lists) into one class
 * list; where two utilities set the same property the later one stays, so a
 * caller's class passed last overrides the kit's default.
 */
export function mergeClassNames(...inputs: ClassValue[]): string {
  const classes = clsx(inputs);
  return MERGED_CLASS_LISTS.has(classes) ? classes : twMerge(classes);
}

/** Short name used throughout the kit's components. */
export const cn = mergeClassNames;
