import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { page, userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { template } from '@/engine/test-fixtures';
import { BacksidePrintScreen } from './BacksidePrintScreen';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

const cheque = template({ imageWidth: 1600, imageHeight: 720, chequeWidthMm: 200, chequeHeightMm: 90, pageWidthMm: 210, pageHeightMm: 297, offsetLeftMm: 5, offsetTopMm: 10 });

function show(text = 'Property Reference: Marina Tower; Unit Reference: A-102') {
  render(<BacksidePrintScreen template={cheque} templateName="Harbour Trust" initialChequeCount={3} initialText={text} onBack={() => {}} />);
}

const deck = () => document.querySelector<HTMLElement>('body > .print-deck[data-print-deck-root="true"]');

async function printImage(): Promise<ImageData> {
  await vi.waitFor(() => expect(deck()?.querySelector('img')).toBeTruthy(), { timeout: 10_000 });
  const image = new Image();
  image.src = deck()!.querySelector('img')!.src;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d')!;
  context.drawImage(image, 0, 0);
  return context.getImageData(0, 0, canvas.width, canvas.height);
}

/** Every opaque colour in the image with its pixel count, and the box the opaque pixels span. */
function survey(data: ImageData) {
  const colours = new Map<string, number>();
  let [left, top, right, bottom] = [data.width, data.height, -1, -1];
  for (let y = 0; y < data.height; y += 1) {
    for (let x = 0; x < data.width; x += 1) {
      const i = (y * data.width + x) * 4;
      if (data.data[i + 3]! < 128) continue;
      const key = [data.data[i], data.data[i + 1], data.data[i + 2]].map((v) => Math.round(v! / 16)).join(',');
      colours.set(key, (colours.get(key) ?? 0) + 1);
      [left, top, right, bottom] = [Math.min(left, x), Math.min(top, y), Math.max(right, x), Math.max(bottom, y)];
    }
  }
  return { colours, left, top, right, bottom };
}

// The editing canvas's tools: frame #d9e2ec, box fill #f8fafc, dashes #94a3b8, handles #07152d.
const TOOL_COLOURS = [[0xd9, 0xe2, 0xec], [0xf8, 0xfa, 0xfc], [0x94, 0xa3, 0xb8], [0x07, 0x15, 0x2d]].map((rgb) =>
  rgb.map((v) => Math.round(v / 16)).join(','),
);

describe('the backside screen', () => {
  it('draws the canvas in the image’s aspect as wide as its card allows and prints the text alone at 4,800 px', async () => {
    await page.viewport(1400, 900);
    show();
    expect(screen.getByText('Current cheque size: 200.0 x 90.0 mm')).toBeTruthy();
    const holder = document.querySelector<HTMLElement>('[data-slot="backside-canvas"]')!;
    // Read with the canvas, not before it: the card's width may still change as the screen fills (a scroll bar).
    const allowed = () => Math.min(860, Math.floor(holder.clientWidth));
    const shown = () => document.querySelector<HTMLCanvasElement>('[data-slot="backside-canvas"] canvas')!;
    // The canvas comes with its library, loaded on the screen's first showing.
    await vi.waitFor(() => expect(shown()).not.toBeNull(), { timeout: 15_000 });
    await vi.waitFor(() => expect(shown().getBoundingClientRect().width).toBe(allowed()));
    const width = allowed();
    expect(shown().getBoundingClientRect().height).toBeCloseTo((width * 720) / 1600, 0);

    // The editing canvas does draw its tools: a dark handle on the box's top-left corner.
    const handle = () => {
      const ratio = shown().width / width;
      return [...shown().getContext('2d')!.getImageData(Math.round(0.12 * width * ratio), Math.round(0.34 * shown().height), 1, 1).data.slice(0, 3)];
    };
    await vi.waitFor(() => expect(handle()).toEqual([0x07, 0x15, 0x2d]));

    const image = await printImage();
    // The canvas's own rounding may leave the last pixel off.
    expect(image.width).toBeGreaterThanOrEqual(4799);
    expect(image.width).toBeLessThanOrEqual(4800);
    expect(image.height / image.width).toBeCloseTo(720 / 1600, 3);
    const { colours, left, top, right, bottom } = survey(image);
    for (const tool of TOOL_COLOURS) expect(colours.get(tool) ?? 0).toBe(0);
    // Only the text's ink (#475569 and its anti-aliased edges) is there, inside the box's place.
    const scale = 4800 / width;
    const padding = Math.max(0.76 * width * 0.08, 18);
    expect(left).toBeGreaterThanOrEqual(Math.floor((0.12 * width + padding) * scale));
    expect(right).toBeLessThanOrEqual(Math.ceil((0.88 * width - padding) * scale));
    expect(top).toBeGreaterThanOrEqual(Math.floor(0.34 * image.height));
    expect(bottom).toBeLessThanOrEqual(Math.ceil(0.56 * image.height));
    expect(colours.get('4,5,7') ?? 0).toBeGreaterThan(10_000);

    const pages = [...deck()!.querySelectorAll<HTMLElement>('.print-page')];
    expect(pages).toHaveLength(3);
    expect(deck()!.dataset).toMatchObject({ printActive: 'false', printDeckSettled: 'false' });
    expect(screen.getByText('3 backside pages will be sent to print.')).toBeTruthy();
  });

  it('prints nothing on the paper for a blank text, though the canvas shows a placeholder', async () => {
    await page.viewport(1400, 900);
    show('   ');
    const { right } = survey(await printImage());
    expect(right).toBe(-1);
  });

  it('counts the pages from the field, one for anything that is not a count, at most 500', async () => {
    await page.viewport(1400, 900);
    show();
    const field = screen.getByLabelText('Number of cheques');
    for (const [typed, note] of [
      ['0', '1 backside page will be sent to print.'],
      ['2.7', '2 backside pages will be sent to print.'],
      ['9999', '500 backside pages will be sent to print.'],
      ['', '1 backside page will be sent to print.'],
    ] as const) {
      await userEvent.clear(field);
      if (typed !== '') await userEvent.type(field, typed);
      expect(document.querySelector('[data-slot="backside-note"]')!.textContent).toBe(note);
    }
  });

  it('turns the image into the turned cheque box for portrait printing, and mirrors it when asked', async () => {
    await page.viewport(1400, 900);
    localStorage.setItem(
      'tallyquiverpro.printPreferences',
      JSON.stringify({ orientation: 'portrait', alignment: 'top-right', flipHorizontal: true, flipVertical: false }),
    );
    show();
    await printImage();
    const element = deck()!;
    // Laid out on screen inside the hidden deck, so the geometry can be read.
    const box = element.querySelector<HTMLElement>('.print-backside-stage')!;
    const image = box.querySelector('img')!;
    const px = (mm: number) => (mm / 25.4) * 96;
    const boxRect = box.getBoundingClientRect();
    expect([boxRect.width, boxRect.height].map((v) => Math.round(v))).toEqual([px(90), px(200)].map(Math.round));
    // Top right on a 210 mm page: 120 mm from the left.
    expect(Math.round(boxRect.left - element.querySelector('.print-page')!.getBoundingClientRect().left)).toBe(Math.round(px(120)));
    const imageRect = image.getBoundingClientRect();
    for (const key of ['left', 'top', 'width', 'height'] as const) expect(imageRect[key]).toBeCloseTo(boxRect[key], 0);
    expect(image.parentElement!.style.transform).toBe('scale(-1, 1)');
  });

  it('steps the font size between 8 and 72 pt', async () => {
    show();
    const size = () => document.querySelector('[data-slot="backside-font-size"]')!.textContent;
    expect(size()).toBe('18 pt');
    for (let i = 0; i < 12; i += 1) await userEvent.click(screen.getByRole('button', { name: 'Smaller text' }));
    expect(size()).toBe('8 pt');
  });
});
