/** The letters a bank without a logo is shown by: the first character of each of its first two words. */
export function bankInitials(name: string): string {
  return name
    .split(/\s+/u)
    .filter((word) => word !== '')
    .slice(0, 2)
    // By code point, so a name in a script outside the basic plane keeps whole letters.
    .map((word) => Array.from(word)[0])
    .join('')
    .toUpperCase();
}
