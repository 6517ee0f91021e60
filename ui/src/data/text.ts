// Small text rules shared by the resource operations and the screens.

/** Trimmed, and every inner run of white space replaced by one blank. */
export function collapseWhitespace(text: string): string {
  return text.trim().replace(/\s+/gu, ' ');
}

/** The trimmed text, or null when it is missing or blank. */
export function optionalText(text: string | null | undefined): string | null {
  if (typeof text !== 'string') return null;
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

/** Length in Unicode code points, so that a name in a non-Latin script is not counted twice. */
export function codePointLength(text: string): number {
  return Array.from(text).length;
}

/** Whole megabytes without decimals, anything else with exactly one ("1.0 MB" for 1,000,000 bytes). */
export function formatFileSize(bytes: number): string {
  const megabytes = bytes / 1_048_576;
  return `${Number.isInteger(megabytes) ? String(megabytes) : megabytes.toFixed(1)} MB`;
}
