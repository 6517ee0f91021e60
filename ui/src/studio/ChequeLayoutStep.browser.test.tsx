import '@/kit/theme.css';

import { QueryClientProvider } from '@tanstack/react-query';
import type Konva from 'konva';
import { cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { page, userEvent } from 'vitest/browser';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '@/data/queryClient';
import { ChequeLayoutStep } from './ChequeLayoutStep';
import { QUAD_EDITOR_STAGE_NAME } from './QuadEditorCanvas';
import { A4_PAGE_PREVIEW_STAGE_NAME } from './A4PagePreview';
import { derivedPrintGeometry, type PrintGeometry } from './printGeometry';
import type { ImageMetadata, ProcessedChequeImage } from './processedChequeImage';
import { dragNodeTo, nodeNamed, stageNamed } from './testing/konvaStages';

const screenshots = '../../node_modules/.cache/studio-image';

// A 1600 × 1200 photo (4:3) on a dark table with a 1200 × 600 (2:1) cheque at
// (200, 300): a blue band along its top, a red stripe down its left side.
const PHOTO = { width: 1600, height: 1200 };
const CHEQUE = { x: 200, y: 300, width: 1200, height: 600 };
// Green paper, far from the white the corrected canvas starts from, so a seam
// (white showing between two triangles) cannot pass for the paper.
const CHEQUE_COLOURS = ['#2f7d4f', '#1d4ed8', '#dc2626'];

async function canvasFile(canvas: HTMLCanvasElement, name: string): Promise<File> {
  const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), 'image/png'));
  return new File([blob], name, { type: 'image/png' });
}

async function chequePhoto(width = PHOTO.width, height = PHOTO.height): Promise<File> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d')!;
  const sx = width / PHOTO.width;
  const sy = height / PHOTO.height;
  context.fillStyle = '#303030';
  context.fillRect(0, 0, width, height);
  context.fillStyle = CHEQUE_COLOURS[0];
  context.fillRect(CHEQUE.x * sx, CHEQUE.y * sy, CHEQUE.width * sx, CHEQUE.height * sy);
  context.fillStyle = CHEQUE_COLOURS[1];
  context.fillRect(CHEQUE.x * sx, CHEQUE.y * sy, CHEQUE.width * sx, 60 * sy);
  context.fillStyle = CHEQUE_COLOURS[2];
  context.fillRect(CHEQUE.x * sx, CHEQUE.y * sy, 40 * sx, CHEQUE.height * sy);
  return canvasFile(canvas, 'cheque-photo.png');
}

let exports: ProcessedChequeImage[] = [];
let userChanges: string[] = [];
const lastExport = () => exports.at(-1)!;

function Host({ initialImageUrl = null, initialImageMetadata = null }: { initialImageUrl?: string | null; initialImageMetadata?: ImageMetadata | null }) {
  const [client] = useState(createQueryClient);
  const [image, setImage] = useState<ProcessedChequeImage | null>(null);
  const [geometry, setGeometry] = useState<PrintGeometry>({ chequeWidthMm: 148.17, chequeHeightMm: 62.97 });
  const [complete, setComplete] = useState(false);
  return (
    <QueryClientProvider client={client}>
      <div style={{ width: 1100, padding: 16 }}>
        <ChequeLayoutStep
          initialImageUrl={initialImageUrl}
          initialImageMetadata={initialImageMetadata}
          isComplete={complete}
          processedImage={image}
          printGeometry={geometry}
          printableFontSize={18}
          onPreviewChange={(next) => {
            exports.push(next);
            setImage(next);
            setGeometry(derivedPrintGeometry(next));
          }}
          onContinue={() => setComplete(true)}
          onEdit={() => setComplete(false)}
          onPrintGeometryChange={setGeometry}
          onUserChange={(change) => userChanges.push(change)}
        />
      </div>
    </QueryClientProvider>
  );
}

function expectWithinPixel(actual: { x: number; y: number }, wanted: { x: number; y: number }) {
  expect(Math.abs(actual.x - wanted.x)).toBeLessThanOrEqual(1);
  expect(Math.abs(actual.y - wanted.y)).toBeLessThanOrEqual(1);
}

const fileInput = () => document.querySelector<HTMLInputElement>('[data-slot="cheque-image-input"]')!;

async function choose(file: File) {
  await userEvent.upload(fileInput(), file);
}

/** A stage point for a point of the photo, read off the drawn image node. */
function onStage(x: number, y: number, photo = PHOTO) {
  const image = nodeNamed(QUAD_EDITOR_STAGE_NAME, 'working-image');
  return { x: image.x() + (x * image.width()) / photo.width, y: image.y() + (y * image.height()) / photo.height };
}

/** The corrected image itself, saved next to the screen's screenshots. */
async function saveCorrected(image: ProcessedChequeImage, name: string) {
  const element = document.createElement('img');
  element.src = image.url;
  element.style.display = 'block';
  document.body.append(element);
  await element.decode();
  await page.elementLocator(element).screenshot({ path: `${screenshots}/${name}` });
  element.remove();
}

async function pixelsOf(image: ProcessedChequeImage): Promise<ImageData> {
  const bitmap = await createImageBitmap(image.file!);
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext('2d')!;
  context.drawImage(bitmap, 0, 0);
  return context.getImageData(0, 0, bitmap.width, bitmap.height);
}

const pixel = (data: ImageData, x: number, y: number) => {
  const i = (y * data.width + x) * 4;
  return [data.data[i], data.data[i + 1], data.data[i + 2]];
};
const near = (rgb: number[], hex: string) => {
  const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return rgb.every((value, i) => Math.abs(value - want[i]) <= 12);
};

const waitLong = { timeout: 30_000 };

beforeEach(async () => {
  exports = [];
  userChanges = [];
  await page.viewport(1200, 1400);
});
afterEach(cleanup);

describe('preparing the cheque image', () => {
  it('a 2:1 cheque inside a 4:3 photo, its corners dragged onto it, becomes a 2:1 corrected image of the cheque alone', async () => {
    render(<Host />);
    expect(screen.getByText('Upload your cheque image')).toBeTruthy();
    expect(screen.getByText('Maximum file size: 4 MB')).toBeTruthy();
    await page.screenshot({ path: `${screenshots}/1-upload-prompt.png` });

    await choose(await chequePhoto());
    await vi.waitFor(() => expect(exports.length).toBeGreaterThan(0), waitLong);
    // Corners at the photo's bounds: the whole photo, in its own 4:3 shape.
    expect([lastExport().width, lastExport().height]).toEqual([560, 420]);
    expect(screen.getByText('Size Original')).toBeTruthy();
    expect(lastExport()).toMatchObject({ originalWidth: 1600, originalHeight: 1200, originalDpiX: null, originalDpiY: null });
    expect(lastExport().originalFile?.name).toBe('cheque-photo.png');
    expect(lastExport().file?.name).toBe('processed-cheque-preview.png');
    await page.screenshot({ path: `${screenshots}/2-photo-loaded.png` });

    // A corner dragged past the image stops at its edge.
    const stage = stageNamed(QUAD_EDITOR_STAGE_NAME);
    await dragNodeTo(QUAD_EDITOR_STAGE_NAME, 'corner-tr', { x: stage.width() + 40, y: -40 });
    const topRight = onStage(PHOTO.width, 0);
    expect(nodeNamed(QUAD_EDITOR_STAGE_NAME, 'corner-tr').position()).toEqual(topRight);

    await dragNodeTo(QUAD_EDITOR_STAGE_NAME, 'corner-tl', onStage(CHEQUE.x, CHEQUE.y));
    await dragNodeTo(QUAD_EDITOR_STAGE_NAME, 'corner-tr', onStage(CHEQUE.x + CHEQUE.width, CHEQUE.y));
    await dragNodeTo(QUAD_EDITOR_STAGE_NAME, 'corner-br', onStage(CHEQUE.x + CHEQUE.width, CHEQUE.y + CHEQUE.height));
    await dragNodeTo(QUAD_EDITOR_STAGE_NAME, 'corner-bl', onStage(CHEQUE.x, CHEQUE.y + CHEQUE.height));
    expect(screen.getByText('Size Modified')).toBeTruthy();
    expect(userChanges).toContain('corner');
    // The outline follows the handles.
    const outline = nodeNamed(QUAD_EDITOR_STAGE_NAME, 'quad-outline').getAttr('points') as number[];
    const handle = nodeNamed(QUAD_EDITOR_STAGE_NAME, 'corner-tl').position();
    expect(outline.slice(0, 2)).toEqual([handle.x, handle.y]);
    expectWithinPixel(handle, onStage(CHEQUE.x, CHEQUE.y));

    // Mouse events land on whole pixels: the corners sit within a stage pixel (1.7 photo pixels) of the cheque's.
    // The cheque's size at 96 dpi: 1200 × 600 px. Read off the last corner's own image: when frames come slowly
    // an image of that corner on its way is handed on first, and may already be about as tall.
    await vi.waitFor(() => {
      expect(Math.abs(lastExport().height - 280)).toBeLessThanOrEqual(1);
      const size = derivedPrintGeometry(lastExport());
      expect(Math.abs(size.chequeWidthMm - 317.5)).toBeLessThan(1);
      expect(Math.abs(size.chequeHeightMm - 158.75)).toBeLessThan(1);
    }, waitLong);
    expect(lastExport().width).toBe(560);
    const size = derivedPrintGeometry(lastExport());
    await saveCorrected(lastExport(), '3b-corrected-cheque.png');
    const data = await pixelsOf(lastExport());
    expect(near(pixel(data, 280, 160), CHEQUE_COLOURS[0])).toBe(true);
    expect(near(pixel(data, 280, 8), '#1d4ed8')).toBe(true);
    expect(near(pixel(data, 4, 160), '#dc2626')).toBe(true);
    // No table left inside and no seam between the warp's triangles: every
    // pixel is one of the cheque's three colours, except along the outer edge
    // (the corners sit within a pixel of the cheque's) and where two bands meet.
    const bandRow = (60 / 600) * data.height;
    const stripeColumn = (40 / 1200) * data.width;
    let strays = 0;
    for (let y = 1; y < data.height - 1; y += 1) {
      if (Math.abs(y - bandRow) < 1.5) continue;
      for (let x = 1; x < data.width - 1; x += 1) {
        if (Math.abs(x - stripeColumn) < 1.5) continue;
        if (!CHEQUE_COLOURS.some((hex) => near(pixel(data, x, y), hex))) strays += 1;
      }
    }
    expect(strays).toBe(0);

    // The A4 preview draws the new image at the derived size.
    const a4Image = nodeNamed(A4_PAGE_PREVIEW_STAGE_NAME, 'cheque-image');
    expect(a4Image.width()).toBeCloseTo((size.chequeWidthMm * 544) / 210, 6);
    await page.screenshot({ path: `${screenshots}/3-corners-on-cheque.png` });
  });

  it('a quarter turn swaps the output’s shape and the derived size; "Reset" brings the source back', async () => {
    render(<Host />);
    await choose(await chequePhoto());
    await vi.waitFor(() => expect(lastExport()?.height).toBe(420), waitLong);

    await userEvent.click(screen.getByRole('button', { name: 'Rotate right' }));
    await vi.waitFor(() => expect(lastExport().height).toBe(747), waitLong);
    expect(screen.getByText('Size Modified')).toBeTruthy();
    // Corners snap to the turned image's bounds.
    const image = nodeNamed(QUAD_EDITOR_STAGE_NAME, 'working-image');
    expect(nodeNamed(QUAD_EDITOR_STAGE_NAME, 'corner-br').position()).toEqual({ x: image.x() + image.width(), y: image.y() + image.height() });
    expect(image.width() / image.height()).toBeCloseTo(1200 / 1600, 6);
    // The source's height now runs across.
    expect(derivedPrintGeometry(lastExport())).toEqual({ chequeWidthMm: 317.5, chequeHeightMm: 423.33 });
    // Still the source's own size.
    expect([lastExport().originalWidth, lastExport().originalHeight]).toEqual([1600, 1200]);
    // The blue band along the cheque's top is now down its right side.
    await saveCorrected(lastExport(), '4b-corrected-turned.png');
    const turned = await pixelsOf(lastExport());
    const column = Math.round(((1200 - CHEQUE.y - 30) / 1200) * 560);
    expect(near(pixel(turned, column, Math.round((800 / 1600) * 747)), '#1d4ed8')).toBe(true);
    await page.screenshot({ path: `${screenshots}/4-quarter-turn.png` });

    await userEvent.click(screen.getByRole('button', { name: 'Rotate right' }));
    await userEvent.click(screen.getByRole('button', { name: 'Reset' }));
    await vi.waitFor(() => expect(lastExport().height).toBe(420), waitLong);
    expect(screen.getByText('Size Original')).toBeTruthy();
    const reset = nodeNamed(QUAD_EDITOR_STAGE_NAME, 'working-image');
    expect(nodeNamed(QUAD_EDITOR_STAGE_NAME, 'corner-tl').position()).toEqual({ x: reset.x(), y: reset.y() });
    expect(userChanges).toEqual(['file', 'rotate', 'rotate', 'reset']);
  });

  it('zooming keeps the corners on the same spots of the photo', async () => {
    render(<Host />);
    await choose(await chequePhoto());
    await vi.waitFor(() => expect(exports.length).toBeGreaterThan(0), waitLong);
    await dragNodeTo(QUAD_EDITOR_STAGE_NAME, 'corner-tl', onStage(CHEQUE.x, CHEQUE.y));
    // The image of the corner where it was dropped (one of it on its way may come first when frames are slow):
    // its edges, averaged, in photo pixels, the corner within a stage pixel of its spot.
    const across = (Math.hypot(PHOTO.width - CHEQUE.x, CHEQUE.y) + PHOTO.width) / 2;
    const down = (Math.hypot(CHEQUE.x, PHOTO.height - CHEQUE.y) + PHOTO.height) / 2;
    await vi.waitFor(() => {
      const region = lastExport().chequeRegion!;
      expect(Math.abs(region.widthPx - across)).toBeLessThanOrEqual(2);
      expect(Math.abs(region.heightPx - down)).toBeLessThanOrEqual(2);
    }, waitLong);
    const before = lastExport();
    const increase = screen.getByRole('button', { name: 'Increase view' }) as HTMLButtonElement;
    for (let press = 0; press < 6; press += 1) await userEvent.click(increase);
    expect(increase.disabled).toBe(true);
    const wide = stageNamed(QUAD_EDITOR_STAGE_NAME).width();
    expect(wide).toBe(Math.max(720, document.querySelector<HTMLElement>('[data-slot="quad-editor-frame"]')!.clientWidth) + 720);
    // Carried with the image: still within the pixel it was dropped on, now at twice the scale.
    const tl = nodeNamed(QUAD_EDITOR_STAGE_NAME, 'corner-tl').position();
    const expected = onStage(CHEQUE.x, CHEQUE.y);
    expect(Math.abs(tl.x - expected.x)).toBeLessThan(2.5);
    expect(Math.abs(tl.y - expected.y)).toBeLessThan(2.5);
    // The same corners in the photo: nothing new to hand on.
    await userEvent.click(screen.getByRole('button', { name: 'Decrease view' }));
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(lastExport()).toBe(before);
  });

  it.each([
    ['a text file named like a PNG', () => new File(['name,amount\nA,1\n'], 'cheque.png', { type: 'image/png' }), 'Choose a PNG, JPEG or WebP image.'],
    ['a file above 4 MB', () => new File([new Uint8Array(4_194_305)], 'big.png', { type: 'image/png' }), 'Image is too large for the template editor. Choose a file up to 4 MB.'],
  ])('%s is refused on the prompt with its message', async (_name, file, message) => {
    render(<Host />);
    await choose(file());
    await vi.waitFor(() => expect(screen.getByRole('alert').textContent).toBe(message), waitLong);
    expect(screen.getByText('Upload your cheque image')).toBeTruthy();
    expect(fileInput().value).toBe('');
    expect(exports).toEqual([]);
  });

  it('a 20000 × 20000 PNG is refused before it is decoded, and the photo on the stage stays', async () => {
    render(<Host />);
    await choose(await chequePhoto());
    await vi.waitFor(() => expect(exports.length).toBe(1), waitLong);
    await choose(await hugePng());
    await vi.waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('This image has more than 40 megapixels. Choose a smaller image.'),
    waitLong);
    expect(nodeNamed(QUAD_EDITOR_STAGE_NAME, 'working-image')).toBeTruthy();
    expect(exports).toHaveLength(1);
    await page.screenshot({ path: `${screenshots}/5-huge-png-refused.png` });
  });

  it('"Continue" collapses the step to its summary while the editor stays mounted; "Edit" reopens it as it was', async () => {
    render(<Host />);
    await choose(await chequePhoto());
    await vi.waitFor(() => expect(exports.length).toBeGreaterThan(0), waitLong);
    await dragNodeTo(QUAD_EDITOR_STAGE_NAME, 'corner-bl', onStage(CHEQUE.x, CHEQUE.y + CHEQUE.height));
    const corner = nodeNamed(QUAD_EDITOR_STAGE_NAME, 'corner-bl').position();
    await userEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect(screen.getByText('Cheque layout prepared')).toBeTruthy();
    const body = document.querySelector<HTMLElement>('[data-slot="cheque-layout-body"]')!;
    expect(getComputedStyle(body).display).toBe('none');
    await userEvent.click(screen.getByRole('button', { name: 'Edit' }));
    expect(getComputedStyle(body).display).not.toBe('none');
    // While hidden the box measured nothing and the stage shrank; the corner was carried there and back.
    const back = nodeNamed(QUAD_EDITOR_STAGE_NAME, 'corner-bl').position();
    expect(back.x).toBeCloseTo(corner.x, 6);
    expect(back.y).toBeCloseTo(corner.y, 6);
  });

  it('a source above 4096 px is drawn and turned from a smaller copy, while the record keeps the source’s size', async () => {
    render(<Host />);
    await choose(await chequePhoto(6000, 4500));
    await vi.waitFor(() => expect(exports.length).toBeGreaterThan(0), waitLong);
    const drawn = () => nodeNamed<Konva.Image>(QUAD_EDITOR_STAGE_NAME, 'working-image').image() as HTMLCanvasElement;
    expect([drawn().width, drawn().height]).toEqual([4096, 3072]);
    expect(lastExport()).toMatchObject({ width: 560, height: 420, originalWidth: 6000, originalHeight: 4500 });
    expect(derivedPrintGeometry(lastExport())).toEqual({ chequeWidthMm: 1587.5, chequeHeightMm: 1190.63 });
    await userEvent.click(screen.getByRole('button', { name: 'Rotate left' }));
    await vi.waitFor(() => expect(lastExport().height).toBe(747), waitLong);
    expect([drawn().width, drawn().height]).toEqual([3072, 4096]);
    expect(derivedPrintGeometry(lastExport())).toEqual({ chequeWidthMm: 1190.63, chequeHeightMm: 1587.5 });
  });

  describe('with a stored template’s original image', () => {
    let storedUrl = '';
    beforeEach(async () => {
      storedUrl = URL.createObjectURL(await chequePhoto());
    });
    afterEach(() => URL.revokeObjectURL(storedUrl));

    it('shows the loading notice, then the image with its corners at the bounds, and exports it at once with its stated size', async () => {
      render(<Host initialImageUrl={storedUrl} initialImageMetadata={{ width: 3200, height: 2400, dpiX: 300, dpiY: 300 }} />);
      expect(screen.getByText('Loading cheque image')).toBeTruthy();
      expect(screen.getByText('Restoring the existing cheque image so you can keep editing the layout.')).toBeTruthy();
      await vi.waitFor(() => expect(exports).toHaveLength(1), waitLong);
      expect(lastExport()).toMatchObject({
        width: 560,
        height: 420,
        originalUrl: storedUrl,
        originalFile: null,
        originalWidth: 3200,
        originalHeight: 2400,
        originalDpiX: 300,
        originalDpiY: 300,
      });
      expect(derivedPrintGeometry(lastExport())).toEqual({ chequeWidthMm: 270.93, chequeHeightMm: 203.2 });
      expect(userChanges).toEqual([]);
      expect(screen.getByText('Size Original')).toBeTruthy();
    });

    it('cancelling the file dialog after a pick brings the stored image back', async () => {
      render(<Host initialImageUrl={storedUrl} />);
      await vi.waitFor(() => expect(exports).toHaveLength(1), waitLong);
      await choose(await chequePhoto(800, 600));
      await vi.waitFor(() => expect(lastExport().originalWidth).toBe(800), waitLong);
      await userEvent.upload(fileInput(), []);
      await vi.waitFor(() => expect(lastExport().originalUrl).toBe(storedUrl), waitLong);
      expect(lastExport()).toMatchObject({ originalWidth: 1600, originalFile: null });
      expect(userChanges).toEqual(['file', 'file']);
    });
  });

  it('an initial image that cannot be loaded leaves the upload prompt', async () => {
    render(<Host initialImageUrl="blob:http://localhost/missing" />);
    expect(screen.getByText('Loading cheque image')).toBeTruthy();
    await vi.waitFor(() => expect(screen.getByText('Upload your cheque image')).toBeTruthy(), waitLong);
    expect(exports).toEqual([]);
  });
});

/** 20000 × 20000 grey, one byte a pixel: the file stays small, the decoded image would be 1.6 GB. */
async function hugePng(): Promise<File> {
  const side = 20000;
  const row = new Uint8Array(1 + side);
  const stream = new Blob(Array.from({ length: side }, () => row)).stream().pipeThrough(new CompressionStream('deflate'));
  const idat = new Uint8Array(await new Response(stream).arrayBuffer());
  const chunk = (type: string, data: Uint8Array) => {
    const body = new Uint8Array(4 + data.length);
    body.set([...type].map((c) => c.charCodeAt(0)));
    body.set(data, 4);
    const out = new Uint8Array(12 + data.length);
    new DataView(out.buffer).setUint32(0, data.length);
    out.set(body, 4);
    new DataView(out.buffer).setUint32(8 + data.length, crc32(body));
    return out;
  };
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, side);
  new DataView(header.buffer).setUint32(4, side);
  header[8] = 8; // bit depth
  header[9] = 0; // greyscale
  const parts = [new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header), chunk('IDAT', idat), chunk('IEND', new Uint8Array())];
  return new File(parts, 'huge.png', { type: 'image/png' });
}

function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k += 1) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
