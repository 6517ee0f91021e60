// The text a screen shows for a failure. The page's own errors (validation,
// the host's and the cloud's answers, the native side's texts) are written
// for the user and are shown as they are. What the web view's libraries throw
// ("Load failed", "JSON Parse error: Unexpected identifier", "Type error",
// "The operation timed out.") tells an office user nothing: the screen shows
// its own sentence instead, and the detail goes to the console, once.

/** A failure raised by the platform (fetch, the JSON parser, URL, timers), not by the page. */
export function isLibraryFailure(failure: unknown): boolean {
  return (
    failure instanceof TypeError ||
    failure instanceof SyntaxError ||
    failure instanceof RangeError ||
    (typeof DOMException !== 'undefined' && failure instanceof DOMException)
  );
}

const logged = new WeakSet<object>();

/** Screens compute their texts while rendering: each failure reaches the console once. */
function logOnce(sentence: string, failure: object): void {
  if (logged.has(failure)) return;
  logged.add(failure);
  console.error(sentence, failure);
}

/** The failure's own message when the page wrote it, else `sentence` (the detail to the console). */
export function failureText(failure: unknown, sentence: string): string {
  if (isLibraryFailure(failure)) {
    logOnce(sentence, failure as object);
    return sentence;
  }
  return failure instanceof Error && failure.message !== '' ? failure.message : sentence;
}
