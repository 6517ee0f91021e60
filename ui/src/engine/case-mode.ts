/** A field's letter case, by the locale-independent Unicode mappings. */
export function applyCaseMode(text: string, caseMode: string | null | undefined): string {
  if (text === '') return text;
  switch (caseMode) {
    case 'upper':
      return text.toUpperCase();
    case 'lower':
      return text.toLowerCase();
    case 'capitalize':
      // Leading and trailing blanks vanish and inner runs shrink to one.
      return text
        .toLowerCase()
        .split(/\s+/)
        .filter((piece) => piece !== '')
        .map(capitalizeFirst)
        .join(' ');
    default:
      return text;
  }
}

function capitalizeFirst(piece: string): string {
  // By code point, so a letter outside the basic plane is not cut in half.
  const first = String.fromCodePoint(piece.codePointAt(0)!);
  return first.toUpperCase() + piece.slice(first.length);
}
