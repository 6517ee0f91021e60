// How a refusal at print names its cheques: by their numbers, with a long run
// of them (a job of 120 cheques with one memo) said as its first and last.

/** "1", "2, 5 and 7", "1 to 120", "1 to 3 and 5": runs of three or more go by their ends. */
export function chequeNumberList(numbers: readonly number[]): string {
  const sorted = [...new Set(numbers)].sort((a, b) => a - b);
  const parts: string[] = [];
  for (let start = 0; start < sorted.length; ) {
    let end = start;
    while (end + 1 < sorted.length && sorted[end + 1] === sorted[end]! + 1) end += 1;
    if (end - start >= 2) parts.push(`${sorted[start]} to ${sorted[end]}`);
    else for (let index = start; index <= end; index += 1) parts.push(String(sorted[index]));
    start = end + 1;
  }
  if (parts.length === 1) return parts[0]!;
  return `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}`;
}

/** The refusal's subject: `subject` when given (a screen of one cheque), else "Cheque 3" or "Cheques 2, 5 and 7". */
export function chequesSubject(numbers: readonly number[], subject?: string): string {
  if (subject !== undefined) return subject;
  const distinct = new Set(numbers).size;
  return `${distinct === 1 ? 'Cheque' : 'Cheques'} ${chequeNumberList(numbers)}`;
}
