import '@fontsource-variable/space-grotesk';
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ensureChequeFont, measureTextWidth } from './measure';
import { PRINT_PREFERENCES_STORAGE_KEY } from './print-preferences';
import { PrintDeck, type PrintDeckProps } from './PrintDeck';
import { cheque, template } from './test-fixtures';
import type { JobCheque } from './types';

beforeAll(async () => {
  await ensureChequeFont();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
});

const twelve: JobCheque[] = Array.from({ length: 12 }, (_, j) => cheque({ id: `split-${j}`, number: j + 1, amount: `${j + 1}.00` }));

function deck() {
  return document.querySelector<HTMLElement>('body > .print-deck');
}

async function settled() {
  await vi.waitFor(() => expect(deck()?.dataset.printDeckSettled).toBe('true'), { timeout: 15_000 });
}

/** The deck's images as they stand at the very moment it reads settled, before anything else may run. */
function imagesWhenSettled(): Promise<{ complete: boolean; width: number }[]> {
  return new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      const element = deck();
      if (element?.dataset.printDeckSettled !== 'true') return;
      observer.disconnect();
      resolve([...element.querySelectorAll('img')].map((image) => ({ complete: image.complete, width: image.naturalWidth })));
    });
    observer.observe(document.body, { subtree: true, childList: true, attributes: true });
  });
}

/** Whether an object URL still gives its image. */
async function readable(url: string): Promise<boolean> {
  try {
    await (await fetch(url)).blob();
    return true;
  } catch {
    return false;
  }
}

function renderDeck(props: Partial<PrintDeckProps>) {
  const all: PrintDeckProps = { template: template(), cheques: twelve, printTarget: 'all', printableFieldVisibility: {}, ...props };
  const view = render(<PrintDeck {...all} />);
  return { ...view, update: (next: Partial<PrintDeckProps>) => view.rerender(<PrintDeck {...all} {...next} />) };
}

describe('PrintDeck', () => {
  it('lays out one image page per cheque on the body and settles ready', async () => {
    renderDeck({});
    const element = deck()!;
    expect(element.parentElement).toBe(document.body);
    expect(element.className).toBe('print-area print-deck');
    expect(element.getAttribute('aria-hidden')).toBe('true');
    expect(element.dataset).toMatchObject({ printActive: 'true', printDeckRoot: 'true', printDeckSettled: 'false', printDeckReady: 'false' });
    expect(element.firstElementChild!.tagName).toBe('STYLE');
    expect(element.firstElementChild!.getAttribute('media')).toBe('print');
    expect(element.firstElementChild!.textContent).toBe('@page { size: 210mm 297mm; margin: 0; }');
    await settled();
    expect(element.dataset.printDeckReady).toBe('true');
    const pages = [...element.querySelectorAll<HTMLElement>('.print-page')];
    expect(pages.map((page) => page.dataset.chequeId)).toEqual(twelve.map((c) => c.id));
    for (const page of pages) {
      expect(page.querySelector('img')!.src).toMatch(/^blob:/);
      expect(page.querySelector('[data-print-fallback]')).toBeNull();
    }
  });

  it('has every page image loaded by the time it reads settled, so a print started then has them all', async () => {
    const whenSettled = imagesWhenSettled();
    renderDeck({});
    const images = await whenSettled;
    expect(images.length).toBeGreaterThanOrEqual(twelve.length);
    expect(images.filter((image) => !image.complete || image.width === 0)).toEqual([]);
  });

  it('lets go of every image it drew: of a rendering overtaken, of a record replaced, and when its screen closes', async () => {
    const created: string[] = [];
    const create = URL.createObjectURL.bind(URL);
    vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
      const url = create(blob);
      created.push(url);
      return url;
    });
    const cheques = twelve.slice(0, 3);
    const { update, unmount } = renderDeck({ cheques });
    // Overtaken before it has drawn them all.
    await vi.waitFor(() => expect(created.length).toBeGreaterThan(0));
    await act(async () => update({ cheques: cheques.map((c) => ({ ...c, memo: 'Second' })) }));
    await settled();
    const second = [...new Set([...deck()!.querySelectorAll('img')].map((image) => image.src))];
    expect(second).toHaveLength(3);
    await act(async () => update({ cheques: cheques.map((c) => ({ ...c, memo: 'Third' })) }));
    await settled();
    const third = [...new Set([...deck()!.querySelectorAll('img')].map((image) => image.src))];
    const earlier = created.filter((url) => !third.includes(url));
    expect(earlier.length).toBeGreaterThanOrEqual(4);
    expect(await Promise.all(earlier.map(readable))).toEqual(earlier.map(() => false));
    expect(await Promise.all(third.map(readable))).toEqual([true, true, true]);
    unmount();
    // Let go a turn after the screen closes (a development remount keeps them).
    await vi.waitFor(async () => expect(await Promise.all(third.map(readable))).toEqual([false, false, false]));
  });

  it('prints a page whose image cannot be read from its HTML form and reads not ready', async () => {
    const create = URL.createObjectURL.bind(URL);
    let made = 0;
    vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
      const url = create(blob);
      // The second page's image is gone before it could load.
      made += 1;
      if (made === 2) URL.revokeObjectURL(url);
      return url;
    });
    renderDeck({ cheques: twelve.slice(0, 3) });
    await settled();
    const element = deck()!;
    expect(element.dataset.printDeckReady).toBe('false');
    const pages = [...element.querySelectorAll<HTMLElement>('.print-page')];
    expect(pages.map((page) => page.querySelector('[data-print-fallback]') !== null)).toEqual([false, true, false]);
  });

  it('sizes the page and places the stage from the template, without preferences unturned', () => {
    renderDeck({ template: template({ pageWidthMm: 216, pageHeightMm: 356, chequeWidthMm: 200, chequeHeightMm: 90, offsetLeftMm: 8, offsetTopMm: 12 }), printTarget: 'split-3' });
    const element = deck()!;
    expect(element.firstElementChild!.textContent).toBe('@page { size: 216mm 356mm; margin: 0; }');
    const pages = element.querySelectorAll<HTMLElement>('.print-page');
    expect(pages).toHaveLength(1);
    const page = pages[0]!;
    expect([page.style.width, page.style.minWidth, page.style.height, page.style.minHeight]).toEqual(['216mm', '216mm', '356mm', '356mm']);
    const stage = page.querySelector<HTMLElement>('.print-cheque-stage')!;
    expect([stage.style.left, stage.style.top, stage.style.width, stage.style.height]).toEqual(['8mm', '12mm', '200mm', '90mm']);
  });

  it('reads the stored preferences once, when it opens', async () => {
    localStorage.setItem(PRINT_PREFERENCES_STORAGE_KEY, JSON.stringify({ orientation: 'portrait', alignment: 'top-right', flipHorizontal: false, flipVertical: false }));
    const tpl = template({ chequeWidthMm: 200, chequeHeightMm: 90 });
    const { update } = renderDeck({ template: tpl, printTarget: null, printPreferences: undefined });
    localStorage.removeItem(PRINT_PREFERENCES_STORAGE_KEY);
    update({ template: tpl, printTarget: 'split-0', printPreferences: undefined });
    const stage = deck()!.querySelector<HTMLElement>('.print-cheque-stage')!;
    expect([stage.style.left, stage.style.top, stage.style.width, stage.style.height]).toEqual(['120mm', '0mm', '90mm', '200mm']);
    await settled();
    const image = deck()!.querySelector('img')!;
    await image.decode();
    expect(image.naturalWidth).toBeLessThan(image.naturalHeight);
  });

  it('shows nothing without a target and leaves the body when the target is cleared', async () => {
    const { update } = renderDeck({ printTarget: null });
    expect(deck()).toBeNull();
    update({ printTarget: 'split-1' });
    expect(deck()).not.toBeNull();
    update({ printTarget: null });
    expect(deck()).toBeNull();
  });

  it('prints a page whose image failed from its HTML form and reads not ready', async () => {
    // The shared measuring canvas exists before the spy counts canvases.
    measureTextWidth('x', 10);
    const original = HTMLCanvasElement.prototype.getContext;
    let canvases = 0;
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement, ...args) {
      // The second page's canvas gets no context.
      canvases += 1;
      return canvases === 2 ? null : (original.apply(this, args as Parameters<typeof original>) as never);
    });
    renderDeck({ cheques: twelve.slice(0, 3), printableFieldVisibility: { 'split-1': { memo: false } } });
    await settled();
    const element = deck()!;
    expect(element.dataset.printDeckReady).toBe('false');
    const pages = [...element.querySelectorAll<HTMLElement>('.print-page')];
    expect(pages.map((page) => page.querySelector('img') !== null)).toEqual([true, false, true]);
    const fallback = pages[1]!.querySelector<HTMLElement>('[data-print-fallback]')!;
    expect([fallback.style.width, fallback.style.height]).toEqual(['264.58mm', '105.83mm']);
    expect(fallback.querySelector('[data-field-key="memo"] [data-field-text]')!.textContent).toBe(' ');
    expect(fallback.querySelector('[data-field-key="payee"] [data-field-text]')!.textContent).toBe('Acme Trading LLC');
  });

  it.each([
    ['payee', (c: JobCheque) => ({ ...c, payee: 'Someone Else' })],
    ['amount', (c: JobCheque) => ({ ...c, amount: '9.99' })],
    ['crossing', (c: JobCheque) => ({ ...c, crossing: 'no_crossing' })],
  ])('voids its images when a cheque %s changes, until the new ones are drawn', async (_name, change) => {
    const cheques = twelve.slice(0, 2);
    const { update } = renderDeck({ cheques });
    await settled();
    const before = deck()!.querySelector('img')!.src;
    await act(async () => update({ cheques: [change(cheques[0]!), cheques[1]!] }));
    // Images of the old key no longer count: every page is HTML until the new record lands.
    expect(deck()!.dataset.printDeckSettled).toBe('false');
    expect(deck()!.querySelectorAll('img')).toHaveLength(0);
    await settled();
    expect(deck()!.querySelector('img')!.src).not.toBe(before);
  });

  it('voids its images when a cheque switch or the template changes', async () => {
    const cheques = twelve.slice(0, 1);
    const { update } = renderDeck({ cheques });
    await settled();
    await act(async () => update({ cheques, printableFieldVisibility: { 'split-0': { payee: false } } }));
    expect(deck()!.dataset.printDeckSettled).toBe('false');
    await settled();
    await act(async () => update({ cheques, printableFieldVisibility: { 'split-0': { payee: false } }, template: template({ fontSize: 9 }) }));
    expect(deck()!.dataset.printDeckSettled).toBe('false');
    await settled();
  });
});
