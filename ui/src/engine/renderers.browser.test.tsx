import '@fontsource-variable/space-grotesk';
import { cleanup, render } from '@testing-library/react';
import { page } from 'vitest/browser';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ChequeFieldOverlay } from './ChequeFieldOverlay';
import { planChequeFields } from './field-plan';
import { ensureChequeFont } from './measure';
import {
  CANVAS_CONTEXT_ERROR,
  IMAGE_LOAD_ERROR,
  renderChequePng,
  renderScale,
  ROTATED_CONTEXT_ERROR,
  TRANSFORMED_CONTEXT_ERROR,
} from './render-png';
import { renderChequePieces, type PrintPieces } from './render-pieces';
import { ScaledChequePreview } from './ScaledChequePreview';
import { cheque, field, printPreferences, template } from './test-fixtures';
import { GLYPH_POINT_SIZES, glyphCheque, glyphTemplate, imageCanvas, inkBounds, inkMismatches, inkRegion, pictureOfImage } from './testing/textInk';

beforeAll(async () => {
  await ensureChequeFont();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});


// A 1000 × 400 image with no physical size: 264.58 mm at 96 ppi, so the
// renderer keeps its full scale of 3. The crossing box is 300 × 40 pixels
// at (20, 20); its bars are 4.8 pixels thick from x 24.
const probeTemplate = template({
  fields: [
    field('crossing', { x: 0.02, y: 0.05, width: 0.3, height: 0.1, fontSize: 10 }),
    field('memo', { x: 0.5, y: 0.8, width: 0.4, height: 0.1 }),
  ],
});

async function pixels(dataUrl: string) {
  const canvas = await imageCanvas(dataUrl);
  const context = canvas.getContext('2d')!;
  return {
    width: canvas.width,
    height: canvas.height,
    context,
    dark: (x: number, y: number) => {
      const [r, g, b] = context.getImageData(x, y, 1, 1).data;
      return r! < 64 && g! < 64 && b! < 64;
    },
  };
}

describe('ChequeFieldOverlay', () => {
  it('places every visible field as a box in image pixels, in template order, that clips nothing', () => {
    const tpl = template();
    const { container } = render(<ChequeFieldOverlay template={tpl} cheque={cheque()} showChequeImage={false} />);
    const boxes = [...container.querySelectorAll<HTMLElement>('[data-field-key]')];
    expect(boxes.map((box) => box.dataset.fieldKey)).toEqual([
      'payee', 'amount_words_line_1', 'amount_words_line_2', 'amount_numbers', 'date', 'crossing', 'memo',
    ]);
    const payee = boxes[0]!;
    expect([payee.style.left, payee.style.top, payee.style.width, payee.style.height]).toEqual(['180px', '112px', '550px', '40px']);
    for (const box of boxes) expect(getComputedStyle(box).overflow).toBe('visible');
    expect(container.querySelector('img')).toBeNull();
  });

  it('lets a text still too wide after shrinking run past its box, as the print does', () => {
    const tpl = template({ fields: [field('memo', { x: 0.1, y: 0.1, width: 0.1, height: 0.1 })] });
    const { container } = render(
      <ChequeFieldOverlay template={tpl} cheque={cheque({ memo: 'An extremely long memo text' })} showChequeImage={false} />,
    );
    const box = container.querySelector<HTMLElement>('[data-field-key="memo"]')!;
    const text = box.querySelector<HTMLElement>('[data-field-text]')!;
    expect(parseFloat(text.style.fontSize)).toBe(8);
    expect(box.getBoundingClientRect().width).toBe(100);
    const ink = document.createRange();
    ink.selectNodeContents(text);
    expect(ink.getBoundingClientRect().right).toBeGreaterThan(box.getBoundingClientRect().right);
    expect(getComputedStyle(box).overflow).toBe('visible');
  });

  it('draws the crossing bars under the text and shows the image only when asked', () => {
    const tpl = template({ imageUrl: 'data:image/gif;base64,R0lGODlhAQABAAAAACw=', fields: [field('crossing', { width: 0.2, height: 0.1, fontSize: 10 })] });
    const { container } = render(<ChequeFieldOverlay template={tpl} cheque={cheque()} showChequeImage />);
    const [top, bottom] = [...container.querySelectorAll<HTMLElement>('[data-crossing-bar]')];
    expect(top!.style.height).toBe('4.8px');
    expect(top!.style.left).toBe('4px');
    expect(bottom!.style.top).toBe('35.2px');
    expect(top!.compareDocumentPosition(container.querySelector('[data-field-text]')!) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(container.querySelector('img')!.alt).toBe('Test Bank Cheque');
  });

  it('gives a 10-pixel crossing box 3-pixel bars, the lower one outside the box below the ink, unclipped', () => {
    const tpl = template({ fields: [field('crossing', { width: 0.2, height: 0.025 })] });
    const { container } = render(<ChequeFieldOverlay template={tpl} cheque={cheque()} showChequeImage={false} />);
    const bars = [...container.querySelectorAll<HTMLElement>('[data-crossing-bar]')];
    expect(bars.map((bar) => [bar.style.top, bar.style.height])).toEqual([['0px', '3px'], [expect.any(String), '3px']]);
    // The 12 pt text starts 6 pixels down; its descenders end below the 10-pixel box.
    expect(parseFloat(bars[1]!.style.top)).toBeGreaterThan(6 + 16);
    expect(getComputedStyle(bars[1]!.parentElement!).overflow).toBe('visible');
  });

  it('draws no crossing for no_crossing and nothing for a switched-off field', () => {
    const { container } = render(
      <ChequeFieldOverlay template={template()} cheque={cheque({ crossing: 'no_crossing' })} showChequeImage={false} printableFieldVisibility={{ memo: false }} />,
    );
    expect(container.querySelector('[data-crossing-bar]')).toBeNull();
    expect(container.querySelector('[data-field-key="memo"] [data-field-text]')!.textContent).toBe(' ');
  });
});

describe('ScaledChequePreview', () => {
  it('takes the physical proportions of the cheque, stretching the image', () => {
    const tpl = template({ chequeWidthMm: 200, chequeHeightMm: 100 });
    const { container } = render(<ScaledChequePreview template={tpl} cheque={cheque()} previewWidth={480} />);
    const stage = container.querySelector<HTMLElement>('[data-slot="scaled-cheque-stage"]')!;
    expect(stage.style.height).toBe('240px');
    expect(stage.clientWidth).toBe(480);
    expect((stage.firstElementChild as HTMLElement).style.transform).toBe('scale(0.48, 0.6)');
  });
});

describe('the screen preview against the print', () => {
  // The preview drawn at 2 screen pixels per image pixel, captured as the
  // screen shows it (at the test frame's scale), and the printed raster at
  // its scale of 3: each text's ink begins and ends at the same place.
  it.each(GLYPH_POINT_SIZES)('shows every glyph the paper prints at %i pt', async (points) => {
    await page.viewport(1140, 500);
    const tpl = glyphTemplate(points);
    const raster = await pictureOfImage(await renderChequePng({ template: tpl, cheque: glyphCheque, includeBackgroundImage: false }));
    const { container } = render(<ScaledChequePreview template={tpl} cheque={glyphCheque} previewWidth={1120} showChequeImage={false} />);
    const overlay = container.querySelector<HTMLElement>('[data-slot="cheque-field-overlay"]')!;
    const shot = await page.screenshot({ element: overlay, save: false });
    const preview = await pictureOfImage(`data:image/png;base64,${shot}`);
    const scale = preview.width / tpl.imageWidth;
    expect(scale).toBeGreaterThan(1.2);
    expect(preview.height / tpl.imageHeight).toBeCloseTo(scale, 1);
    const plan = planChequeFields(tpl, glyphCheque, null);
    // The print's ink reaches past the memo's box: the test is about something.
    const memo = plan.find((planned) => planned.key === 'memo')!;
    expect(inkBounds(raster, inkRegion(memo.box, memo.drawnFontSizePx, tpl.imageWidth), 3)!.bottom).toBeGreaterThan(memo.box.top + memo.box.height);
    expect(inkMismatches({ picture: raster, scale: 3 }, { picture: preview, scale }, plan, tpl.imageWidth)).toEqual([]);
  });
});

describe('renderChequePng', () => {
  it.each([
    ['landscape', printPreferences(), 3000, 1200],
    ['portrait', printPreferences({ orientation: 'portrait' }), 1200, 3000],
    ['no preferences', null, 3000, 1200],
  ])('renders a 1000 × 400 image %s at three times its size', async (_name, printPreferences, width, height) => {
    const image = await pixels(await renderChequePng({ template: probeTemplate, cheque: cheque(), printPreferences, includeBackgroundImage: false }));
    expect([image.width, image.height]).toEqual([width, height]);
  });

  it('caps the scale at 300 dpi of the cheque width, never below 1', async () => {
    const large = template({ imageWidth: 2000, imageHeight: 900, chequeWidthMm: 200, chequeHeightMm: 90 });
    expect(renderScale(large)).toBeCloseTo(200 / 25.4 * 300 / 2000, 10);
    const image = await pixels(await renderChequePng({ template: large, cheque: cheque(), includeBackgroundImage: false }));
    expect([image.width, image.height]).toEqual([2362, 1063]);
    expect(renderScale(template({ imageWidth: 6000, imageHeight: 2700, chequeWidthMm: 200 }))).toBe(1);
  });

  it.each([
    // Image pixel (30, 22) lies on the upper bar: canvas (90, 66) at scale 3.
    ['landscape', printPreferences(), [90, 66]],
    ['portrait turns a quarter clockwise', printPreferences({ orientation: 'portrait' }), [1200 - 66, 90]],
    ['portrait mirrored across its width', printPreferences({ orientation: 'portrait', flipHorizontal: true }), [66, 90]],
    ['portrait mirrored across its height', printPreferences({ orientation: 'portrait', flipVertical: true }), [1200 - 66, 3000 - 90]],
    ['landscape mirrored both ways', printPreferences({ flipHorizontal: true, flipVertical: true }), [3000 - 90, 1200 - 66]],
  ] as const)('draws the crossing bar where the page needs it: %s', async (_name, printPreferences, [x, y]) => {
    const image = await pixels(await renderChequePng({ template: probeTemplate, cheque: cheque(), printPreferences, includeBackgroundImage: false }));
    expect(image.dark(x - 1, y - 1)).toBe(true);
    // Below the upper bar, inside the box's left margin: white.
    const below = printPreferences.orientation === 'portrait' ? null : [x, y + 20];
    if (below) expect(image.dark(below[0]!, printPreferences.flipVertical ? y - 20 : below[1]!)).toBe(false);
  });

  it('draws no bars for no_crossing and none for a switched-off crossing', async () => {
    for (const [overrides, switches] of [[{ crossing: 'no_crossing' }, undefined], [{}, { crossing: false }]] as const) {
      const image = await pixels(await renderChequePng({ template: probeTemplate, cheque: cheque(overrides), printableFieldVisibility: switches, includeBackgroundImage: false }));
      expect(image.dark(89, 65)).toBe(false);
    }
  });

  // The default crossing box of a new template (0.28 × 0.08 of a 560 × 238
  // image, 19 pixels high) at every size from 10 to 24 pt: no row of the
  // printed picture holds both a bar and the text's ink. The text is drawn
  // in "#07152d", bluer than the bars' "#111111", also where it lies on them.
  it.each(Array.from({ length: 15 }, (_, index) => [10 + index] as const))(
    'prints the crossing bars clear of the text at %i pt',
    async (points) => {
      const tpl = template({
        imageWidth: 560,
        imageHeight: 238,
        fontSize: points,
        fields: [field('crossing', { x: 0.08, y: 0.16, width: 0.28, height: 0.08 })],
      });
      for (const crossing of ['A/C Payee', 'Non Negotiable']) {
        const image = await pixels(await renderChequePng({ template: tpl, cheque: cheque({ crossing }), includeBackgroundImage: false }));
        // The box and room around it, at the renderer's scale of 3.
        const [width, height] = [660, 300];
        const rows = image.context.getImageData(0, 0, width, height).data;
        const inkRows: number[] = [];
        const barRows: number[] = [];
        for (let y = 0; y < height; y += 1) {
          let ink = false;
          let bar = 0;
          for (let x = 0; x < width; x += 1) {
            const at = (y * width + x) * 4;
            const [r, g, b] = [rows[at]!, rows[at + 1]!, rows[at + 2]!];
            if (b - r >= 6) ink = true;
            else if (r < 160 && Math.abs(b - r) < 4 && Math.abs(g - r) < 4) bar += 1;
          }
          if (ink) inkRows.push(y);
          // A bar row is dark across the bar's width; a text's stroke is not.
          if (bar > 60) barRows.push(y);
        }
        expect(inkRows.length).toBeGreaterThan(0);
        const inkTop = Math.min(...inkRows);
        const inkBottom = Math.max(...inkRows);
        const upper = barRows.filter((y) => y < inkTop);
        const lower = barRows.filter((y) => y > inkBottom);
        expect(barRows.filter((y) => y >= inkTop && y <= inkBottom), `${crossing}: bar rows among the ink rows ${inkTop}–${inkBottom}`).toEqual([]);
        expect(upper.length).toBeGreaterThan(0);
        expect(lower.length).toBeGreaterThan(0);
      }
    },
  );

  it('draws the texts in the cheque colour and leaves the rest white', async () => {
    const image = await pixels(await renderChequePng({ template: probeTemplate, cheque: cheque({ memo: 'WWWWWWWW' }), includeBackgroundImage: false }));
    // The memo box starts at (500, 320); its text at (510, 332) for 16 px.
    let dark = 0;
    for (let x = 1530; x < 1700; x += 3) if (image.dark(x, 3 * 340)) dark += 1;
    expect(dark).toBeGreaterThan(5);
    expect(image.dark(2900, 100)).toBe(false);
  });

  it.each([
    ['an image of no size', { template: template({ imageWidth: 0 }) }, CANVAS_CONTEXT_ERROR],
    ['an image too large for a canvas', { template: template({ imageWidth: 40000, imageHeight: 4000, chequeWidthMm: 20000 }) }, CANVAS_CONTEXT_ERROR],
    ['a background that does not load', { chequeImageUrl: 'data:image/png;base64,bm90IGFuIGltYWdl' }, IMAGE_LOAD_ERROR],
  ])('fails for %s', async (_name, overrides, message) => {
    await expect(renderChequePng({ template: probeTemplate, cheque: cheque(), ...overrides })).rejects.toThrow(message);
  });

  it.each([
    ['the turned canvas', printPreferences({ orientation: 'portrait' }), ROTATED_CONTEXT_ERROR],
    ['the mirrored canvas', printPreferences({ flipHorizontal: true }), TRANSFORMED_CONTEXT_ERROR],
  ])('fails when %s gets no context', async (_name, printPreferences, message) => {
    const original = HTMLCanvasElement.prototype.getContext;
    let calls = 0;
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement, ...args) {
      calls += 1;
      return calls === 2 ? null : (original.apply(this, args as Parameters<typeof original>) as never);
    });
    await expect(renderChequePng({ template: probeTemplate, cheque: cheque(), printPreferences, includeBackgroundImage: false })).rejects.toThrow(message);
  });
});

describe('renderChequePieces', () => {
  // Every field in use, so the pieces are many and some lie close together.
  const full = template();

  /** The pieces laid on a white box of the whole picture's pixels, as the printed page lays them. */
  async function composite(rendered: PrintPieces, width: number, height: number, boxWidthMm: number, boxHeightMm: number) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d')!;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    if (rendered.url === '') return context;
    const sheet = new Image();
    sheet.src = rendered.url;
    await sheet.decode();
    const [x, y] = [width / boxWidthMm, height / boxHeightMm];
    for (const piece of rendered.pieces) {
      const [w, h] = [Math.round(piece.widthMm * x), Math.round(piece.heightMm * y)];
      context.drawImage(sheet, Math.round(piece.sourceLeftMm * x), Math.round(piece.sourceTopMm * y), w, h, Math.round(piece.leftMm * x), Math.round(piece.topMm * y), w, h);
    }
    return context;
  }

  it.each([
    ['landscape', printPreferences()],
    ['no preferences', null],
    ['portrait', printPreferences({ orientation: 'portrait' })],
    ['portrait mirrored across its width', printPreferences({ orientation: 'portrait', flipHorizontal: true })],
    ['landscape mirrored both ways', printPreferences({ flipHorizontal: true, flipVertical: true })],
  ])('prints exactly what the whole picture holds, %s', async (_name, printPreferences) => {
    const input = { template: full, cheque: cheque({ memo: 'Rent for March' }), printPreferences };
    const whole = await pixels(await renderChequePng({ ...input, includeBackgroundImage: false }));
    const rendered = await renderChequePieces(input);
    const portrait = printPreferences?.orientation === 'portrait';
    const [boxW, boxH] = portrait ? [105.83, 264.58] : [264.58, 105.83];
    const laid = await composite(rendered, whole.width, whole.height, boxW, boxH);
    const expected = whole.context.getImageData(0, 0, whole.width, whole.height).data;
    const actual = laid.getImageData(0, 0, whole.width, whole.height).data;
    // Text drawn turned or mirrored is anti-aliased a little differently from
    // a turned picture of it, so compare where the ink is, within a pixel.
    const dark = (data: Uint8ClampedArray, x: number, y: number) =>
      x >= 0 && y >= 0 && x < whole.width && y < whole.height && data[(y * whole.width + x) * 4]! < 96;
    const nearby = (data: Uint8ClampedArray, x: number, y: number) =>
      [-1, 0, 1].some((dx) => [-1, 0, 1].some((dy) => dark(data, x + dx, y + dy)));
    let ink = 0;
    let missing = 0;
    let stray = 0;
    for (let y = 0; y < whole.height; y += 1) {
      for (let x = 0; x < whole.width; x += 1) {
        if (dark(expected, x, y)) {
          ink += 1;
          if (!nearby(actual, x, y)) missing += 1;
        } else if (dark(actual, x, y) && !nearby(expected, x, y)) {
          stray += 1;
        }
      }
    }
    expect(ink).toBeGreaterThan(10_000);
    expect([missing, stray].map((count) => count < ink / 500)).toEqual([true, true]);
    // The point of pieces: far fewer pixels to encode than the whole picture.
    const sheet = new Image();
    sheet.src = rendered.url;
    await sheet.decode();
    expect(sheet.naturalWidth * sheet.naturalHeight).toBeLessThan((whole.width * whole.height) / 4);
  });

  it('gives a cheque with nothing to print no image', async () => {
    const blank = cheque({ payee: '', amount: '', amountWordsLine1: '', amountWordsLine2: '', date: '', crossing: 'no_crossing', memo: '' });
    expect(await renderChequePieces({ template: full, cheque: blank })).toEqual({ url: '', widthMm: 0, heightMm: 0, pieces: [] });
  });
});
