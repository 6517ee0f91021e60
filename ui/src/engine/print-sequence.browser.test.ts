import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  openPrintDialog,
  PRINT_DIALOG_UNAVAILABLE,
  runPrintSequence,
  waitForPrintDeckSettled,
  waitForPrintEnd,
  type PrintBridge,
} from './print-sequence';

/** Resolves a promise's state without waiting for it. */
function track(promise: Promise<unknown>) {
  const state = { done: false, error: undefined as unknown };
  promise.then(
    () => void (state.done = true),
    (error) => void ((state.done = true), (state.error = error)),
  );
  return state;
}

function addDeck(attributes: Record<string, string>) {
  const element = document.createElement('div');
  element.className = 'print-area print-deck';
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  document.body.append(element);
  return element;
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.querySelectorAll('body > .print-deck').forEach((element) => element.remove());
});

describe('waitForPrintEnd', () => {
  it('ends on the task after afterprint', async () => {
    const wait = track(waitForPrintEnd());
    window.dispatchEvent(new Event('afterprint'));
    await vi.advanceTimersByTimeAsync(0);
    expect(wait.done).toBe(true);
  });

  it('ends 250 ms after the focus comes back', async () => {
    const wait = track(waitForPrintEnd());
    window.dispatchEvent(new Event('focus'));
    await vi.advanceTimersByTimeAsync(249);
    expect(wait.done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(wait.done).toBe(true);
  });

  it('gives up after 60 seconds and then leaves no listener or timer behind', async () => {
    const removed = vi.spyOn(window, 'removeEventListener');
    const wait = track(waitForPrintEnd());
    await vi.advanceTimersByTimeAsync(59_999);
    expect(wait.done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(wait.done).toBe(true);
    expect(removed.mock.calls.map(([type]) => type).sort()).toEqual(['afterprint', 'focus']);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('ends at once when its signal is aborted', async () => {
    const controller = new AbortController();
    const wait = track(waitForPrintEnd(controller.signal));
    controller.abort();
    await vi.advanceTimersByTimeAsync(0);
    expect(wait.done).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('waitForPrintDeckSettled', () => {
  it('returns at once for a settled active root deck', async () => {
    addDeck({ 'data-print-deck-root': 'true', 'data-print-active': 'true', 'data-print-deck-settled': 'true' });
    const wait = track(waitForPrintDeckSettled());
    await vi.advanceTimersByTimeAsync(0);
    expect(wait.done).toBe(true);
  });

  it('returns as soon as the deck reads settled', async () => {
    const element = addDeck({ 'data-print-deck-root': 'true', 'data-print-active': 'true', 'data-print-deck-settled': 'false' });
    const wait = track(waitForPrintDeckSettled());
    await vi.advanceTimersByTimeAsync(1000);
    expect(wait.done).toBe(false);
    element.setAttribute('data-print-deck-settled', 'true');
    await vi.advanceTimersByTimeAsync(0);
    expect(wait.done).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('waits for the active root deck, not an inactive or voucher deck', async () => {
    addDeck({ 'data-print-deck-root': 'true', 'data-print-active': 'false', 'data-print-deck-settled': 'true' });
    addDeck({ 'data-print-deck-root': 'payment-voucher', 'data-print-active': 'true', 'data-print-deck-settled': 'true' });
    const wait = track(waitForPrintDeckSettled());
    await vi.advanceTimersByTimeAsync(500);
    expect(wait.done).toBe(false);
    addDeck({ 'data-print-deck-root': 'true', 'data-print-active': 'true', 'data-print-deck-settled': 'true' });
    await vi.advanceTimersByTimeAsync(0);
    expect(wait.done).toBe(true);
  });

  it('stops waiting after 5 seconds without reporting it', async () => {
    addDeck({ 'data-print-deck-root': 'true', 'data-print-active': 'true', 'data-print-deck-settled': 'false' });
    const wait = track(waitForPrintDeckSettled());
    await vi.advanceTimersByTimeAsync(4_999);
    expect(wait.done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(wait).toEqual({ done: true, error: undefined });
  });
});

describe('openPrintDialog', () => {
  it('prints through the desktop bridge with the sheet size', async () => {
    const invoke = vi.fn<PrintBridge['invoke']>(async () => null);
    await expect(openPrintDialog({ widthMm: 216, heightMm: 356 }, { invoke })).resolves.toBe('printed-by-bridge');
    expect(invoke).toHaveBeenCalledWith('print_current_webview', { pageWidthMm: 216, pageHeightMm: 356 });
  });

  it('passes a bridge error text on as an Error', async () => {
    const invoke = vi.fn<PrintBridge['invoke']>(() => Promise.reject('Printing was cancelled by the printer.'));
    await expect(openPrintDialog(null, { invoke })).rejects.toThrow('Printing was cancelled by the printer.');
  });

  it('opens the browser dialog without a bridge', async () => {
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    await expect(openPrintDialog({ widthMm: 210, heightMm: 297 }, null)).resolves.toBe('dialog-opened');
    expect(print).toHaveBeenCalledOnce();
  });

  it('fails without a print function', async () => {
    const original = window.print;
    Object.defineProperty(window, 'print', { value: undefined, configurable: true });
    try {
      await expect(openPrintDialog(null, null)).rejects.toThrow(PRINT_DIALOG_UNAVAILABLE);
    } finally {
      Object.defineProperty(window, 'print', { value: original, configurable: true, writable: true });
    }
  });
});

describe('runPrintSequence', () => {
  it('starts, waits for the deck, prints, waits for the end and then ends', async () => {
    const steps: string[] = [];
    vi.spyOn(window, 'print').mockImplementation(() => void steps.push('print'));
    const run = track(
      runPrintSequence({
        start: () => {
          steps.push('start');
          addDeck({ 'data-print-deck-root': 'true', 'data-print-active': 'true', 'data-print-deck-settled': 'false' });
        },
        waitForDeck: true,
        waitForEnd: true,
        end: () => void steps.push('end'),
        bridge: null,
      }),
    );
    await vi.advanceTimersByTimeAsync(100);
    expect(steps).toEqual(['start']);
    document.querySelector('body > .print-deck')!.setAttribute('data-print-deck-settled', 'true');
    await vi.advanceTimersByTimeAsync(100);
    expect(steps).toEqual(['start', 'print']);
    window.dispatchEvent(new Event('afterprint'));
    await vi.advanceTimersByTimeAsync(0);
    expect(steps).toEqual(['start', 'print', 'end']);
    expect(run).toEqual({ done: true, error: undefined });
  });

  it('hears an afterprint fired while the dialog call is still running', async () => {
    const end = vi.fn();
    vi.spyOn(window, 'print').mockImplementation(() => void window.dispatchEvent(new Event('afterprint')));
    const run = track(runPrintSequence({ start: () => {}, waitForDeck: false, waitForEnd: true, end, bridge: null }));
    await vi.advanceTimersByTimeAsync(100);
    expect(run.done).toBe(true);
    expect(end).toHaveBeenCalledOnce();
  });

  it('ends when the bridge answers, printing being over by then', async () => {
    const end = vi.fn();
    const invoke = vi.fn<PrintBridge['invoke']>(async () => null);
    const run = track(
      runPrintSequence({ start: () => {}, waitForDeck: false, waitForEnd: true, end, pageSize: { widthMm: 210, heightMm: 297 }, bridge: { invoke } }),
    );
    await vi.advanceTimersByTimeAsync(100);
    expect(run.done).toBe(true);
    expect(end).toHaveBeenCalledOnce();
    expect(invoke).toHaveBeenCalledWith('print_current_webview', { pageWidthMm: 210, pageHeightMm: 297 });
    expect(vi.getTimerCount()).toBe(0);
  });

  it('runs the end action and passes the failure on when the dialog is refused', async () => {
    const end = vi.fn();
    const invoke = vi.fn<PrintBridge['invoke']>(() => Promise.reject('No printer is installed.'));
    const run = track(runPrintSequence({ start: () => {}, waitForDeck: true, waitForEnd: true, end, bridge: { invoke } }));
    await vi.advanceTimersByTimeAsync(5_100);
    expect(run.done).toBe(true);
    expect(String(run.error)).toContain('No printer is installed.');
    expect(end).toHaveBeenCalledOnce();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('ends after 60 seconds when the dialog reports nothing', async () => {
    const end = vi.fn();
    vi.spyOn(window, 'print').mockImplementation(() => {});
    track(runPrintSequence({ start: () => {}, waitForDeck: false, waitForEnd: true, end, bridge: null }));
    await vi.advanceTimersByTimeAsync(59_000);
    expect(end).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1_100);
    expect(end).toHaveBeenCalledOnce();
  });
});
