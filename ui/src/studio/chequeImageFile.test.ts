import { describe, expect, it } from 'vitest';
import {
  chequeFileContentProblem,
  chequeFileSizeProblem,
  imageHeaderSize,
  sniffImageFormat,
  sizeWithin,
  WARP_SOURCE_LONG_SIDE_PX,
  WORKING_IMAGE_LONG_SIDE_PX,
} from './chequeImageFile';

const bytes = (...parts: (number[] | string)[]) =>
  new Uint8Array(parts.flatMap((part) => (typeof part === 'string' ? [...part].map((c) => c.charCodeAt(0)) : part)));
const be32 = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
const be16 = (n: number) => [(n >>> 8) & 255, n & 255];
const le16 = (n: number) => [n & 255, (n >>> 8) & 255];
const le24 = (n: number) => [n & 255, (n >>> 8) & 255, (n >>> 16) & 255];

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const png = (width: number, height: number) => bytes(PNG_SIGNATURE, be32(13), 'IHDR', be32(width), be32(height), [8, 2, 0, 0, 0]);
// A JPEG whose frame header comes after an APP1 block of 300 bytes and a fill byte.
const jpeg = (width: number, height: number) =>
  bytes([0xff, 0xd8], [0xff, 0xe1], be16(302), new Array(300).fill(0), [0xff, 0xff, 0xc2], be16(17), [8], be16(height), be16(width), [3]);
const riff = (chunk: number[]) => bytes('RIFF', le24(100), [0], 'WEBP', chunk);
// Chunk header, then the frame tag (3 bytes), the start code and the 14-bit sizes.
const webpLossy = (width: number, height: number) =>
  riff([...bytes('VP8 '), ...le24(50), 0, 0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a, ...le16(width), ...le16(height)]);

function webpLossless(width: number, height: number): Uint8Array {
  const bits = ((width - 1) | ((height - 1) << 14)) >>> 0;
  return riff([...bytes('VP8L'), ...le24(50), 0, 0x2f, bits & 255, (bits >>> 8) & 255, (bits >>> 16) & 255, (bits >>> 24) & 255, 0, 0, 0, 0, 0]);
}
const webpExtended = (width: number, height: number) => riff([...bytes('VP8X'), ...le24(10), 0, 0, 0, 0, 0, ...le24(width - 1), ...le24(height - 1), 0]);

describe('a chosen cheque file', () => {
  it.each([
    ['PNG', png(10, 10), 'png'],
    ['JPEG', jpeg(10, 10), 'jpeg'],
    ['WebP', webpExtended(10, 10), 'webp'],
    ['GIF', bytes('GIF89a', [1, 0, 1, 0]), null],
    ['text named .png', bytes('hello, this is not an image'), null],
    ['RIFF that is a WAV', bytes('RIFF', [0, 0, 0, 0], 'WAVE'), null],
    ['empty', bytes(), null],
  ])('%s is sniffed as %s', (_name, content, format) => {
    expect(sniffImageFormat(content)).toBe(format);
  });

  it.each([
    ['PNG', png(20000, 20000), { width: 20000, height: 20000 }],
    ['JPEG after an APP1 block', jpeg(4000, 3000), { width: 4000, height: 3000 }],
    ['lossy WebP', webpLossy(1600, 1200), { width: 1600, height: 1200 }],
    ['lossless WebP', webpLossless(9000, 7000), { width: 9000, height: 7000 }],
    ['extended WebP', webpExtended(12000, 4000), { width: 12000, height: 4000 }],
    ['truncated PNG', png(10, 10).slice(0, 20), null],
    ['JPEG without a frame', bytes([0xff, 0xd8], [0xff, 0xe0], be16(4), [0, 0]), null],
  ])('the %s header gives its size %o', (_name, content, size) => {
    expect(imageHeaderSize(content)).toEqual(size);
  });

  it.each([
    [4_194_304, null],
    [4_194_305, 'Image is too large for the template editor. Choose a file up to 4 MB.'],
  ])('a file of %i bytes: %s', (size, message) => {
    expect(chequeFileSizeProblem(size)).toBe(message);
  });

  it.each([
    ['a text file', bytes('name,amount\nA,1\n'), 'Choose a PNG, JPEG or WebP image.'],
    ['a GIF', bytes('GIF89a', [1, 0, 1, 0]), 'Choose a PNG, JPEG or WebP image.'],
    ['a 20000 × 20000 PNG', png(20000, 20000), 'This image has more than 40 megapixels. Choose a smaller image.'],
    ['an 8000 × 5001 JPEG', jpeg(8000, 5001), 'This image has more than 40 megapixels. Choose a smaller image.'],
    ['an 8000 × 5000 JPEG', jpeg(8000, 5000), null],
    ['a 4000 × 3000 WebP', webpExtended(4000, 3000), null],
    ['a PNG whose header is cut short', png(1, 1).slice(0, 12), null],
  ])('%s: %s', (_name, content, message) => {
    expect(chequeFileContentProblem(content)).toBe(message);
  });

  it.each([
    [1600, 1200, 1600, 1200, 1600, 1200],
    [4096, 100, 4096, 100, 2240, 55],
    [4000, 3000, 4000, 3000, 2240, 1680],
    [6000, 4000, 4096, 2731, 2240, 1493],
    [3000, 8192, 1500, 4096, 820, 2240],
  ])('a %i × %i source is drawn from a %i × %i working copy and warped from %i × %i', (w, h, ww, wh, sw, sh) => {
    expect(sizeWithin(w, h, WORKING_IMAGE_LONG_SIDE_PX)).toEqual({ width: ww, height: wh });
    expect(sizeWithin(w, h, WARP_SOURCE_LONG_SIDE_PX)).toEqual({ width: sw, height: sh });
  });
});
