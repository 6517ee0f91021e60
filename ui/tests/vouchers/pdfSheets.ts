// A printed PDF measured with poppler's pdfinfo and pdftoppm: its sheets'
// sizes and a grey raster of one sheet.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect } from 'vitest';
import type { Workstation } from '../harness';

export interface Sheet {
  widthMm: number;
  heightMm: number;
}

const MM_PER_PT = 25.4 / 72;

export function pdfSheets(pdf: Buffer): Sheet[] {
  const dir = mkdtempSync(join(tmpdir(), 'vellumo-pdf-'));
  try {
    const file = join(dir, 'print.pdf');
    writeFileSync(file, pdf);
    const info = execFileSync('pdfinfo', ['-f', '1', '-l', '9999', file], { encoding: 'utf8' });
    return [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)].map((m) => ({
      widthMm: Number(m[1]) * MM_PER_PT,
      heightMm: Number(m[2]) * MM_PER_PT,
    }));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export interface Raster {
  width: number;
  height: number;
  /** One grey byte per pixel. */
  pixels: Buffer;
  pixelsPerMm: number;
}

/** Sheet `page` (from 1) at 10 pixels per millimetre. */
export function rasterSheet(pdf: Buffer, page: number): Raster {
  const dir = mkdtempSync(join(tmpdir(), 'vellumo-pdf-'));
  try {
    const file = join(dir, 'print.pdf');
    writeFileSync(file, pdf);
    execFileSync('pdftoppm', ['-r', '254', '-gray', '-singlefile', '-f', String(page), '-l', String(page), file, join(dir, 'sheet')]);
    const data = readFileSync(join(dir, 'sheet.pgm'));
    const header = data.subarray(0, 64).toString('latin1').split(/\s+/);
    const width = Number(header[1]);
    const height = Number(header[2]);
    return { width, height, pixels: data.subarray(data.length - width * height), pixelsPerMm: 10 };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The box (in millimetres) that the pixels darker than `below` span, or null. */
export function inkBox(raster: Raster, below = 200): { left: number; top: number; right: number; bottom: number } | null {
  let [left, top, right, bottom] = [raster.width, raster.height, -1, -1];
  for (let y = 0; y < raster.height; y += 1) {
    for (let x = 0; x < raster.width; x += 1) {
      if (raster.pixels[y * raster.width + x]! >= below) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      bottom = y;
    }
  }
  if (right < 0) return null;
  const mm = (px: number) => px / raster.pixelsPerMm;
  return { left: mm(left), top: mm(top), right: mm(right + 1), bottom: mm(bottom + 1) };
}

/** The PDF Chromium prints of the active deck while the page's print request is under way. */
export async function printToPdf(desk: Workstation, press: () => Promise<void>): Promise<Buffer> {
  let pdf: Buffer | null = null;
  desk.bridge.whilePrinting(async () => {
    pdf = await desk.page.pdf({ preferCSSPageSize: true, printBackground: true });
  });
  const before = desk.bridge.printed().length;
  try {
    await press();
    await expect.poll(() => desk.bridge.printed().length, { timeout: 20_000 }).toBe(before + 1);
    await expect.poll(() => pdf !== null, { timeout: 20_000 }).toBe(true);
  } finally {
    desk.bridge.whilePrinting(null);
  }
  return pdf!;
}
