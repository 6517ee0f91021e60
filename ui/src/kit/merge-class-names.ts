import { clsx, type ClassValue } from 'clsx';
import { extendTailwindMerge } from 'tailwind-merge';

const accentShades = ['50', '100', '200', '300', '400', '500', '600', '700', '800', '900', '950'];

// tailwind-merge only knows Tailwind's stock scales. Without these entries it
// reads `shadow-surface-md` as a shadow *colour* (any unknown word is a
// colour to it), so a caller's `shadow-lg` or `shadow-none` would be kept
// beside the kit's shadow instead of replacing it.
const twMerge = extendTailwindMerge({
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
 * Joins class arguments (texts, conditional values, lists) into one class
 * list; where two utilities set the same property the later one stays, so a
 * caller's class passed last overrides the kit's default.
 */
export function mergeClassNames(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}

/** Short name used throughout the kit's components. */
export const cn = mergeClassNames;
