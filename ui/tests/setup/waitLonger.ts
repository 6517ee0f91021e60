import { configure } from '@testing-library/dom';
import { vi } from 'vitest';

// waitFor (Testing Library's and vi.waitFor) gives up after 1 s by default;
// on a machine busy on every core a screen's first render, a canvas drawn to
// PNG or an answered request can take longer than that. A passing condition
// still returns as soon as it holds. vi.waitFor has no setting for its
// default, so calls that name no time-out of their own get this one.
const WAIT_MS = 15_000;

configure({ asyncUtilTimeout: WAIT_MS });

const waitFor = vi.waitFor;
vi.waitFor = ((callback, options) =>
  waitFor(callback, typeof options === 'number' ? options : { timeout: WAIT_MS, ...options })) as typeof vi.waitFor;
