// Where the caret goes when an amount box writes back its formatted text:
// after the same digit or point as in the typed text, so that a comma put
// in front of it does not move the caret to the end.

const SIGNIFICANT = /[0-9.]/;

export function caretAfterFormatting(typed: string, caret: number, formatted: string): number {
  let wanted = 0;
  for (const char of typed.slice(0, Math.max(0, caret))) if (SIGNIFICANT.test(char)) wanted += 1;
  if (wanted === 0) return 0;
  let seen = 0;
  for (let index = 0; index < formatted.length; index += 1) {
    if (SIGNIFICANT.test(formatted[index]!)) seen += 1;
    if (seen === wanted) return index + 1;
  }
  return formatted.length;
}
