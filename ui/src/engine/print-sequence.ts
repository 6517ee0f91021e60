import type { PrintPageSize } from './PrintDeckFrame';

export const PRINT_DIALOG_UNAVAILABLE = 'Print dialog is unavailable outside the browser runtime.';

/** A deck that has not settled by then prints as it stands, pages without images from their HTML form. */
export const DECK_SETTLE_TIMEOUT_MS = 5_000;
/** A dialog that gives the focus back has closed; printing has been handed over by then. */
export const FOCUS_RETURN_DELAY_MS = 250;
/** A dialog that reports nothing ends its wait after a minute. */
export const PRINT_END_TIMEOUT_MS = 60_000;

/**
 * The desktop application's command bridge, handed in by the caller (null in
 * a plain browser); rejects with the command's error text.
 */
export interface PrintBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

export type PrintDialogOutcome = 'printed-by-bridge' | 'dialog-opened';

/**
 * Opens the print dialog. In the desktop application the native side prints
 * the view on the given paper with zero margins (WebKitGTK ignores CSS page
 * sizes) and answers once printing has ended. In a plain browser it opens
 * the browser's dialog.
 */
export async function openPrintDialog(
  pageSize: PrintPageSize | null | undefined,
  bridge: PrintBridge | null,
): Promise<PrintDialogOutcome> {
  if (bridge) {
    const args = pageSize ? { pageWidthMm: pageSize.widthMm, pageHeightMm: pageSize.heightMm } : {};
    try {
      await bridge.invoke('print_current_webview', args);
    } catch (error) {
      throw error instanceof Error ? error : new Error(String(error));
    }
    return 'printed-by-bridge';
  }
  if (typeof window === 'undefined' || typeof window.print !== 'function') {
    throw new Error(PRINT_DIALOG_UNAVAILABLE);
  }
  window.print();
  return 'dialog-opened';
}

export function waitTwoFrames(): Promise<void> {
  if (typeof window === 'undefined' || typeof window.requestAnimationFrame !== 'function') return Promise.resolve();
  return new Promise((resolve) => {
    window.requestAnimationFrame(() => window.requestAnimationFrame(() => resolve()));
  });
}

const ACTIVE_ROOT_DECK = '[data-print-deck-root="true"][data-print-active="true"]';

/**
 * Waits until the active root deck exists and reads settled, at most
 * `timeoutMs` from the start. Running out of time is not reported.
 */
export function waitForPrintDeckSettled(timeoutMs = DECK_SETTLE_TIMEOUT_MS): Promise<void> {
  if (typeof document === 'undefined' || !document.body) return Promise.resolve();
  const settled = () =>
    document.querySelector(ACTIVE_ROOT_DECK)?.getAttribute('data-print-deck-settled') === 'true';
  if (settled()) return Promise.resolve();
  return new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (settled()) finish();
    });
    const timer = setTimeout(finish, timeoutMs);
    function finish() {
      observer.disconnect();
      clearTimeout(timer);
      resolve();
    }
    observer.observe(document.body, {
      subtree: true,
      childList: true,
      attributes: true,
      attributeFilter: ['data-print-deck-settled', 'data-print-active', 'data-print-deck-root'],
    });
  });
}

/**
 * Waits for the end of printing: "afterprint" (then the next task), the
 * window's focus coming back (then 250 ms), or 60 s, whichever is first. The
 * listeners are attached at the call, so call it before opening the dialog:
 * an engine may fire "afterprint" before `print()` returns. Aborting the
 * signal ends the wait at once.
 */
export function waitForPrintEnd(signal?: AbortSignal): Promise<void> {
  if (typeof window === 'undefined') return Promise.resolve();
  return new Promise((resolve) => {
    let done = false;
    const timers: ReturnType<typeof setTimeout>[] = [];
    const finish = () => {
      if (done) return;
      done = true;
      window.removeEventListener('afterprint', onAfterPrint);
      window.removeEventListener('focus', onFocus);
      signal?.removeEventListener('abort', finish);
      for (const timer of timers) clearTimeout(timer);
      resolve();
    };
    const onAfterPrint = () => void timers.push(setTimeout(finish, 0));
    const onFocus = () => void timers.push(setTimeout(finish, FOCUS_RETURN_DELAY_MS));
    window.addEventListener('afterprint', onAfterPrint, { once: true });
    window.addEventListener('focus', onFocus, { once: true });
    timers.push(setTimeout(finish, PRINT_END_TIMEOUT_MS));
    if (signal?.aborted) finish();
    else signal?.addEventListener('abort', finish, { once: true });
  });
}

export interface PrintSequence {
  /** Sets the print target or switches a deck active. */
  start: () => void | Promise<void>;
  waitForDeck: boolean;
  waitForEnd: boolean;
  /** Runs whatever happened: clears the target or switches the deck inactive. */
  end: () => void | Promise<void>;
  /** The sheet of the document, for the desktop print path. */
  pageSize?: PrintPageSize | null;
  /**
   * The desktop bridge (`desktopBridge()`), null in a plain browser.
   * Required, so that no desktop print falls back to `window.print()`,
   * where WebKitGTK ignores the deck's page size.
   */
  bridge: PrintBridge | null;
}

/** The one print sequence of every print action: show, settle, print, wait, clear. */
export async function runPrintSequence(sequence: PrintSequence): Promise<void> {
  const ended = new AbortController();
  try {
    await sequence.start();
    await waitTwoFrames();
    if (sequence.waitForDeck) {
      await waitForPrintDeckSettled();
      await waitTwoFrames();
    }
    const endOfPrinting = sequence.waitForEnd ? waitForPrintEnd(ended.signal) : Promise.resolve();
    let outcome: PrintDialogOutcome;
    try {
      outcome = await openPrintDialog(sequence.pageSize, sequence.bridge);
    } catch (error) {
      ended.abort();
      throw error;
    }
    // The bridge answers only once printing has ended.
    if (outcome === 'printed-by-bridge') ended.abort();
    await endOfPrinting;
  } finally {
    ended.abort();
    await sequence.end();
  }
}

/**
 * An end action that clears a print target only while it still holds the
 * value this sequence set: a second print may have replaced it meanwhile.
 */
export function clearTargetIfStill<T>(expected: T, read: () => T, clear: () => void): () => void {
  return () => {
    if (Object.is(read(), expected)) clear();
  };
}
