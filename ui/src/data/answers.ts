// The shape check of every resource operation's answer: the envelope keys a
// screen relies on are checked once, here, so that a wrongly shaped answer
// (another server on the port, a proxy's page) fails as a clear error instead
// of reaching a screen as undefined.

import { ApiResponseError } from './apiClient';
import { isObject } from './json';

/**
 * "list": an array. "record": an object. "record or null": an object or
 * null. "optional record": an object, null or absent.
 */
export type AnswerKind = 'list' | 'record' | 'record or null' | 'optional record';

function holds(kind: AnswerKind, value: unknown): boolean {
  switch (kind) {
    case 'list':
      return Array.isArray(value);
    case 'record':
      return isObject(value);
    case 'record or null':
      return value === null || isObject(value);
    case 'optional record':
      return value === undefined || value === null || isObject(value);
  }
}

/** The answer itself, once each key of `shape` holds its kind; otherwise `ApiResponseError`. */
export function checkedAnswer<T>(answer: unknown, shape: Record<string, AnswerKind>): T {
  for (const [key, kind] of Object.entries(shape)) {
    if (!isObject(answer) || !holds(kind, answer[key])) {
      throw new ApiResponseError(`The server's answer has no ${key} ${kind === 'list' ? 'list' : 'record'}.`, null);
    }
  }
  return answer as T;
}
