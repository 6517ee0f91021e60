// What the image editor accepts as a cheque photo, and the messages it gives
// for what it refuses.

import { formatFileSize } from '@/data/text';

export const CHEQUE_IMAGE_ACCEPT = 'image/png,image/jpeg,image/webp';
export const MAX_CHEQUE_IMAGE_BYTES = 4_194_304;
/**
 * A decoded image costs four bytes a pixel, several times over while it is
 * drawn and turned; 40 megapixels is far above any phone camera and still
 * safe for the web view.
 */
export const MAX_CHEQUE_IMAGE_PIXELS = 40_000_000;
/** Drawing and turning use a copy no longer than this; the corrected image is only 560 px wide. */
export const WORKING_IMAGE_LONG_SIDE_PX = 4096;
/**
 * The warp samples a copy no longer than this: four times the corrected
 * width, so a cheque filling a quarter of the photo still has a source pixel
 * for every output pixel. Sampling the 4096 px copy directly minified up to
 * 7:1 with bilinear filtering (aliasing on ruled lines) and cost twice as much
 * a frame while a corner is dragged (measured: 28 against 20 ms for 4000 × 3000).
 */
export const WARP_SOURCE_LONG_SIDE_PX = 2240;

export const NOT_AN_IMAGE_MESSAGE = 'Choose a PNG, JPEG or WebP image.';
export const TOO_MANY_PIXELS_MESSAGE = 'This image has more than 40 megapixels. Choose a smaller image.';

export function fileTooLargeMessage(): string {
  return `Image is too large for the template editor. Choose a file up to ${formatFileSize(MAX_CHEQUE_IMAGE_BYTES)}.`;
}

export type ImageFormat = 'png' | 'jpeg' | 'webp';

const startsWith = (bytes: Uint8Array, offset: number, expected: readonly number[]) =>
  expected.every((value, index) => bytes[offset + index] === value);

const ascii = (text: string) => [...text].map((c) => c.charCodeAt(0));

/** The format the file's first bytes announce; its name and stated type can say anything. */
export function sniffImageFormat(bytes: Uint8Array): ImageFormat | null {
  if (startsWith(bytes, 0, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'png';
  if (startsWith(bytes, 0, [0xff, 0xd8, 0xff])) return 'jpeg';
  if (startsWith(bytes, 0, ascii('RIFF')) && startsWith(bytes, 8, ascii('WEBP'))) return 'webp';
  return null;
}

const u16be = (b: Uint8Array, i: number) => (b[i] << 8) | b[i + 1];
const u32be = (b: Uint8Array, i: number) => ((b[i] << 24) >>> 0) + ((b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]);
const u16le = (b: Uint8Array, i: number) => b[i] | (b[i + 1] << 8);
const u24le = (b: Uint8Array, i: number) => b[i] | (b[i + 1] << 8) | (b[i + 2] << 16);

function jpegSize(b: Uint8Array): { width: number; height: number } | null {
  let i = 2;
  while (i + 9 < b.length) {
    if (b[i] !== 0xff) return null;
    const marker = b[i + 1];
    if (marker === 0xff) {
      i += 1; // fill byte
      continue;
    }
    // Start-of-frame markers carry the size; 0xc4, 0xc8 and 0xcc share the range but are not frames.
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      return { width: u16be(b, i + 7), height: u16be(b, i + 5) };
    }
    if (marker === 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker === 0x01) {
      i += 2;
      continue;
    }
    i += 2 + u16be(b, i + 2);
  }
  return null;
}

function webpSize(b: Uint8Array): { width: number; height: number } | null {
  if (b.length < 30) return null;
  if (startsWith(b, 12, ascii('VP8X'))) return { width: u24le(b, 24) + 1, height: u24le(b, 27) + 1 };
  if (startsWith(b, 12, ascii('VP8L'))) {
    const bits = (b[21] | (b[22] << 8) | (b[23] << 16) | (b[24] << 24)) >>> 0;
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (startsWith(b, 12, ascii('VP8 '))) return { width: u16le(b, 26) & 0x3fff, height: u16le(b, 28) & 0x3fff };
  return null;
}

/** Pixel size from the file's header, before anything is decoded; null when the header cannot be read. */
export function imageHeaderSize(bytes: Uint8Array): { width: number; height: number } | null {
  switch (sniffImageFormat(bytes)) {
    case 'png':
      return bytes.length >= 24 ? { width: u32be(bytes, 16), height: u32be(bytes, 20) } : null;
    case 'jpeg':
      return jpegSize(bytes);
    case 'webp':
      return webpSize(bytes);
    default:
      return null;
  }
}

export const hasTooManyPixels = (width: number, height: number) => width * height > MAX_CHEQUE_IMAGE_PIXELS;

/** A file above the upload limit is refused before it is read. */
export function chequeFileSizeProblem(byteLength: number): string | null {
  return byteLength > MAX_CHEQUE_IMAGE_BYTES ? fileTooLargeMessage() : null;
}

/**
 * Why a file's bytes cannot be edited, or null. A header whose size cannot be
 * read is left to the decoded image's own pixel check.
 */
export function chequeFileContentProblem(bytes: Uint8Array): string | null {
  if (sniffImageFormat(bytes) === null) return NOT_AN_IMAGE_MESSAGE;
  const size = imageHeaderSize(bytes);
  if (size && hasTooManyPixels(size.width, size.height)) return TOO_MANY_PIXELS_MESSAGE;
  return null;
}

/** A copy's size: the image's own up to the long-side limit, else scaled down to it. */
export function sizeWithin(width: number, height: number, longSideLimit: number): { width: number; height: number } {
  const longSide = Math.max(width, height);
  if (longSide <= longSideLimit) return { width, height };
  const scale = longSideLimit / longSide;
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}
