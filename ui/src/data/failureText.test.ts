import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from './apiClient';
import { failureText } from './failureText';

afterEach(() => vi.restoreAllMocks());

describe('the text a screen shows for a failure', () => {
  it.each([
    ['a transport failure', new TypeError('Load failed'), 'Failed to save payee.'],
    ['an answer that is not JSON', new SyntaxError('JSON Parse error: Unexpected identifier "Bad"'), 'Failed to save payee.'],
    ['a URL that does not parse', new TypeError('Type error'), 'Failed to save payee.'],
    ['a time-out', new DOMException('The operation timed out.', 'TimeoutError'), 'Failed to save payee.'],
    ['the host’s answer', new ApiResponseError('Another payee already uses that name.', null), 'Another payee already uses that name.'],
    ['the page’s own check', new Error('Enter the payee’s name.'), 'Enter the payee’s name.'],
    ['an error without a message', new Error(''), 'Failed to save payee.'],
    ['a rejection that is no error', 'port 3584 is in use', 'Failed to save payee.'],
  ])('%s shows "%s"', (_case, failure, shown) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(failureText(failure, 'Failed to save payee.')).toBe(shown);
  });

  it('keeps a library failure’s detail in the console, once however often the screen renders it', () => {
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {});
    const failure = new TypeError('Load failed');
    failureText(failure, 'Failed to update company profile.');
    failureText(failure, 'Failed to update company profile.');
    expect(console).toHaveBeenCalledTimes(1);
    expect(console).toHaveBeenCalledWith('Failed to update company profile.', failure);
    failureText(new ApiResponseError('Bank not found.', null), 'x');
    expect(console).toHaveBeenCalledTimes(1);
  });
});
