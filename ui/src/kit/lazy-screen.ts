import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

/**
 * A screen exported by name from a module fetched on its first render. The
 * browser keeps each module once, so the screens of one area share a load.
 */
export function lazyScreen<M extends Record<K, ComponentType<any>>, K extends keyof M & string>(
  load: () => Promise<M>,
  name: K,
): LazyExoticComponent<M[K]> {
  return lazy(async () => ({ default: (await load())[name] }));
}
