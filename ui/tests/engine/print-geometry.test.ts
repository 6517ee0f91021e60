// Prints real decks to PDF in Chromium and checks the sheets: their count,
// their size in points, and that the HTML fallback's crossing bars survive
// printing without backgrounds.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { ChequeTemplate, JobCheque } from '@/engine/types';
import { openFixture, pdfPageSizes, type Fixture } from './fixture-server';
import type { DeckScene } from './fixture/main';

const MM_TO_PT = 72 / 25.4;

function template(overrides: Partial<ChequeTemplate>): ChequeTemplate {
  return {
    id: 'tpl-geometry',
    name: 'Geometry Bank',
    imageWidth: 1600,
    imageHeight: 720,
    chequeWidthMm: 200,
    chequeHeightMm: 90,
    fontSize: 12,
    fields: [
      { key: 'payee', label: 'Payee Line 1', x: 0.18, y: 0.28, width: 0.55, height: 0.1, visible: true },
      { key: 'amount_numbers', label: 'Amount (numbers)', x: 0.78, y: 0.28, width: 0.18, height: 0.1, visible: true },
      { key: 'date', label: 'Date', x: 0.72, y: 0.14, width: 0.24, height: 0.1, visible: true },
      // A 640 × 72 pixel crossing box at (128, 72): bars 8 px thick.
      { key: 'crossing', label: 'Crossing', x: 0.08, y: 0.1, width: 0.4, height: 0.1, visible: true },
    ],
    ...overrides,
  };
}

function cheques(count: number): JobCheque[] {
  return Array.from({ length: count }, (_, j) => ({
    id: `split-${j}`,
    number: j + 1,
    date: '05/03/2026',
    amount: '1,000.00',
    amountWordsLine1: 'One Thousand Only',
    amountWordsLine2: '',
    payee: 'Acme Trading LLC',
    crossing: 'A/C Payee',
    memo: '',
  }));
}

vi.setConfig({ testTimeout: 60_000 });

let fixture: Fixture;

beforeAll(async () => {
  fixture = await openFixture();
}, 120_000);

afterAll(async () => {
  await fixture?.close();
});

async function printScene(scene: DeckScene, printBackground = true): Promise<Buffer> {
  await fixture.page.evaluate((s) => (window as unknown as { __deck: { show(scene: unknown): void } }).__deck.show(s), scene);
  if (!scene.htmlOnly) {
    await fixture.page.waitForSelector('body > .print-deck[data-print-deck-settled="true"]', { state: 'attached', timeout: 30_000 });
  }
  return fixture.page.pdf({ preferCSSPageSize: true, printBackground });
}

function expectSizes(sizes: [number, number][], count: number, widthPt: number, heightPt: number) {
  expect(sizes).toHaveLength(count);
  for (const [width, height] of sizes) {
    expect(Math.abs(width - widthPt)).toBeLessThanOrEqual(0.5);
    expect(Math.abs(height - heightPt)).toBeLessThanOrEqual(0.5);
  }
}

describe('printed deck geometry', () => {
  // The fixture screen also holds its own view and an inactive voucher deck
  // with a page of its own: neither may add a sheet.
  it('prints 12 cheques on A4 as 12 sheets of 595.3 × 841.9 pt', async () => {
    const pdf = await printScene({ template: template({}), cheques: cheques(12), printPreferences: null });
    expectSizes(pdfPageSizes(pdf), 12, 595.3, 841.9);
  });

  it('prints a 216 × 356 mm template on sheets of 612.3 × 1009.1 pt', async () => {
    const pdf = await printScene({ template: template({ pageWidthMm: 216, pageHeightMm: 356 }), cheques: cheques(3), printPreferences: null });
    expectSizes(pdfPageSizes(pdf), 3, 216 * MM_TO_PT, 356 * MM_TO_PT);
    expect(216 * MM_TO_PT).toBeCloseTo(612.3, 1);
  });

  it('prints turned cheques on the template sheet', async () => {
    const pdf = await printScene({
      template: template({}),
      cheques: cheques(2),
      printPreferences: { orientation: 'portrait', alignment: 'top-right', flipHorizontal: false, flipVertical: false },
    });
    expectSizes(pdfPageSizes(pdf), 2, 595.3, 841.9);
  });
});

describe('the printed HTML fallback', () => {
  const pdftoppm = '/usr/bin/pdftoppm';

  async function rasterise(pdf: Buffer) {
    const work = await mkdtemp(join(tmpdir(), 'vellumo-pdf-'));
    try {
      await writeFile(join(work, 'deck.pdf'), pdf);
      // 254 dpi: ten pixels per millimetre.
      execFileSync(pdftoppm, ['-r', '254', '-gray', '-f', '1', '-l', '1', join(work, 'deck.pdf'), join(work, 'page')]);
      const gray = readPgm(await readFile(join(work, 'page-1.pgm')));
      return (xMm: number, yMm: number) => gray.pixel(Math.round(xMm * 10), Math.round(yMm * 10));
    } finally {
      await rm(work, { recursive: true, force: true });
    }
  }

  it.skipIf(!existsSync(pdftoppm))('keeps its crossing bars when backgrounds are off', async () => {
    // The cheque at 0, 0 (landscape, top-left): the crossing box spans image
    // pixels 128–768 × 72–144, the cheque 200 mm over 1600 pixels, so its
    // upper bar (72–80 px) lies 9–10 mm down, from 16.75 mm across.
    const pdf = await printScene(
      {
        template: template({}),
        cheques: cheques(1),
        printPreferences: { orientation: 'landscape', alignment: 'top-left', flipHorizontal: false, flipVertical: false },
        htmlOnly: true,
      },
      false,
    );
    expectSizes(pdfPageSizes(pdf), 1, 595.3, 841.9);
    const at = await rasterise(pdf);
    expect(at(20, 9.5)).toBeLessThan(80);
    expect(at(25, 9.5)).toBeLessThan(80);
    // The lower bar: 17–18 mm down.
    expect(at(20, 17.5)).toBeLessThan(80);
    // Between the bars, left of the text, and outside the cheque: paper.
    expect(at(17.5, 14)).toBeGreaterThan(200);
    expect(at(150, 200)).toBeGreaterThan(200);
  });

  it.skipIf(!existsSync(pdftoppm)).each([
    ['the page image', false],
    ['the HTML fallback', true],
  ])('puts a turned and mirrored cheque where the sheet needs it: %s', async (_name, htmlOnly) => {
    // Portrait, top-right: the 90 × 200 mm box at 120 mm across. The quarter
    // turn takes the upper bar (9–10 mm down the cheque) to 80–81 mm across
    // the box; the mirror across its width to 9–10 mm, so 129–130 mm on the
    // sheet, 16.75 mm and more down.
    const pdf = await printScene({
      template: template({}),
      cheques: cheques(1),
      printPreferences: { orientation: 'portrait', alignment: 'top-right', flipHorizontal: true, flipVertical: false },
      htmlOnly,
    });
    const at = await rasterise(pdf);
    expect(at(129.5, 20)).toBeLessThan(80);
    expect(at(129.5, 25)).toBeLessThan(80);
    // Where the bar would be unmirrored, and left of the cheque box: paper.
    expect(at(200.5, 20)).toBeGreaterThan(200);
    expect(at(110, 20)).toBeGreaterThan(200);
  });
});

function readPgm(data: Buffer) {
  // "P5\n<width> <height>\n<max>\n" then one byte per pixel.
  const header = data.toString('latin1', 0, 64).match(/^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  if (!header) throw new Error('Not a binary PGM image.');
  const width = +header[1]!;
  const offset = header[0].length;
  return { pixel: (x: number, y: number) => data[offset + y * width + x]! };
}
