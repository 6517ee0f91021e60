// What counts as a JSON object wherever the page reads a value it did not
// make (an answer, a stored text): a plain object, never null or an array.

export function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
