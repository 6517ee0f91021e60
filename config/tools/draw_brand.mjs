#!/usr/bin/env node
// Draws VELLUMO's images from simple shapes: the round product mark, the
// firm's logo with its wordmark, the page's favicon and the bundle icons.
// Run it after changing a shape; its outputs are committed:
//   node config/tools/draw_brand.mjs
// Deterministic: the same script writes the same bytes.

import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// ------------------------------------------------------------------ shapes
// A shape answers, for a point, the index of the flat colour there (0 = the
// background). Anti-aliasing counts 4 × 4 samples per pixel.

const NAVY = [10, 51, 87, 255];
const GOLD = [201, 162, 39, 255];
const WHITE = [255, 255, 255, 255];
const CLEAR = [0, 0, 0, 0];
const INK = [28, 36, 48, 255];

function inPolygon(points, x, y) {
  let inside = false;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const [xi, yi] = points[i];
    const [xj, yj] = points[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

function segmentDistance(x, y, [x1, y1], [x2, y2]) {
  const dx = x2 - x1, dy = y2 - y1;
  const t = Math.max(0, Math.min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy || 1)));
  return Math.hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

// The product mark in a unit square [-1, 1]², y downwards: a navy disc, a
// gold ring, a white V and the gold line a cheque is signed on.
const V_MARK = [[-0.46, -0.42], [-0.24, -0.42], [0, 0.2], [0.24, -0.42], [0.46, -0.42], [0.09, 0.46], [-0.09, 0.46]];
function emblem(x, y) {
  const r = Math.hypot(x, y);
  if (r > 1) return 0;
  if (inPolygon(V_MARK, x, y)) return 3;
  if (r >= 0.8 && r <= 0.87) return 2;
  if (y >= 0.55 && y <= 0.61 && Math.abs(x) <= 0.34) return 2;
  return 1;
}
const EMBLEM_COLOURS = [CLEAR, NAVY, GOLD, WHITE];

// The firm's logo: a small navy diamond emblem and the wordmark NORVEX in
// stroked capitals, on white. Coordinates in pixels of 476 × 134.
const LETTER_W = 40, LETTER_H = 62, STROKE = 9, GAP = 11, TEXT_X = 148, TEXT_Y = 36;
const LETTERS = {
  N: [[[0, 1], [0, 0]], [[0, 0], [1, 1]], [[1, 1], [1, 0]]],
  R: [[[0, 1], [0, 0]], [[0, 0], [0.7, 0]], [[0.7, 0.5], [0, 0.5]], [[0.45, 0.5], [1, 1]]],
  V: [[[0, 0], [0.5, 1]], [[0.5, 1], [1, 0]]],
  E: [[[0, 0], [0, 1]], [[0, 0], [1, 0]], [[0, 0.5], [0.8, 0.5]], [[0, 1], [1, 1]]],
  X: [[[0, 0], [1, 1]], [[1, 0], [0, 1]]],
};
function wordmark(x, y) {
  const word = 'NORVEX';
  for (let i = 0; i < word.length; i += 1) {
    const left = TEXT_X + i * (LETTER_W + GAP);
    const u = (x - left) / LETTER_W, v = (y - TEXT_Y) / LETTER_H;
    if (u < -0.3 || u > 1.3 || v < -0.3 || v > 1.3) continue;
    const half = STROKE / 2;
    if (word[i] === 'O') {
      const cx = left + LETTER_W / 2, cy = TEXT_Y + LETTER_H / 2;
      const d = Math.hypot((x - cx) / (LETTER_W / 2), (y - cy) / (LETTER_H / 2));
      const inner = Math.hypot((x - cx) / (LETTER_W / 2 - STROKE), (y - cy) / (LETTER_H / 2 - STROKE));
      if (d <= 1 && inner >= 1) return true;
      continue;
    }
    if (word[i] === 'R') {
      // The bowl: a half ring on the right of the upper half.
      const cx = left + 0.62 * LETTER_W, cy = TEXT_Y + 0.25 * LETTER_H, ry = 0.25 * LETTER_H;
      const d = Math.hypot((x - cx) / (0.38 * LETTER_W), (y - cy) / ry);
      if (x >= cx && d <= 1 + half / ry && d >= 1 - half / ry) return true;
    }
    for (const [a, b] of LETTERS[word[i]]) {
      const p = [left + a[0] * LETTER_W, TEXT_Y + a[1] * LETTER_H];
      const q = [left + b[0] * LETTER_W, TEXT_Y + b[1] * LETTER_H];
      if (segmentDistance(x, y, p, q) <= half) return true;
    }
  }
  return false;
}
const DIAMOND = [[67, 14], [120, 67], [67, 120], [14, 67]];
const DIAMOND_INNER = [[67, 34], [100, 67], [67, 100], [34, 67]];
function firmLogo(x, y) {
  if (inPolygon(DIAMOND_INNER, x, y)) return 2;
  if (inPolygon(DIAMOND, x, y)) return 1;
  if (wordmark(x, y)) return 3;
  return 0;
}
const FIRM_COLOURS = [WHITE, NAVY, GOLD, INK];

// --------------------------------------------------------------- rendering

const SS = 4;
// Per pixel: the sample count of each colour index.
function coverage(width, height, shape, toShape) {
  const counts = [];
  for (let py = 0; py < height; py += 1) {
    for (let px = 0; px < width; px += 1) {
      const c = new Map();
      for (let sy = 0; sy < SS; sy += 1) {
        for (let sx = 0; sx < SS; sx += 1) {
          const [x, y] = toShape(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS);
          const index = shape(x, y);
          c.set(index, (c.get(index) ?? 0) + 1);
        }
      }
      counts.push(c);
    }
  }
  return counts;
}

// Premultiplied average: a half-covered edge pixel of the disc is navy at
// half opacity, not a darkened grey.
function rgbaFrom(counts, colours) {
  const out = Buffer.alloc(counts.length * 4);
  counts.forEach((c, i) => {
    let r = 0, g = 0, b = 0, a = 0;
    for (const [index, n] of c) {
      const [cr, cg, cb, ca] = colours[index];
      r += cr * ca * n; g += cg * ca * n; b += cb * ca * n; a += ca * n;
    }
    if (a > 0) {
      out[i * 4] = Math.round(r / a);
      out[i * 4 + 1] = Math.round(g / a);
      out[i * 4 + 2] = Math.round(b / a);
    }
    out[i * 4 + 3] = Math.round(a / (SS * SS));
  });
  return out;
}

// Indexed colour: each pixel mixes at most its two main colours, in 16
// steps, which keeps the palette far below 256 entries.
function indexedFrom(counts, colours) {
  const palette = [];
  const keys = new Map();
  const pixels = Buffer.alloc(counts.length);
  counts.forEach((c, i) => {
    const ranked = [...c.entries()].sort((p, q) => q[1] - p[1] || p[0] - q[0]);
    const [first, second] = ranked;
    const level = second ? Math.round((first[1] / (first[1] + second[1])) * 15) : 15;
    const key = level === 15 ? `${first[0]}` : `${first[0]}:${second[0]}:${level}`;
    if (!keys.has(key)) {
      const mix = [{ index: first[0], n: level }, ...(level === 15 ? [] : [{ index: second[0], n: 15 - level }])];
      keys.set(key, palette.length);
      palette.push(rgbaFrom([new Map(mix.map(({ index, n }) => [index, (n * SS * SS) / 15]))], colours));
    }
    pixels[i] = keys.get(key);
  });
  if (palette.length > 256) throw new Error('palette overflow');
  return { palette, pixels };
}

// ---------------------------------------------------------------- encoders

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function png(width, height, colourType, rows, extra = []) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = colourType;
  const stride = rows.length / height;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y += 1) rows.copy(raw, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', ihdr),
    ...extra,
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
const pngRgba = (width, height, rgba) => png(width, height, 6, rgba);
function pngIndexed(width, height, { palette, pixels }, transparent) {
  const plte = Buffer.concat(palette.map((p) => p.subarray(0, 3)));
  const extra = [chunk('PLTE', plte)];
  if (transparent) extra.push(chunk('tRNS', Buffer.from(palette.map((p) => p[3]))));
  return png(width, height, 3, pixels, extra);
}

// A Windows icon of 32-bit images (BGRA bottom-up DIBs with their AND mask).
function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  const bodies = [];
  let offset = header.length;
  images.forEach(({ size, rgba }, i) => {
    const info = Buffer.alloc(40);
    info.writeUInt32LE(40, 0);
    info.writeInt32LE(size, 4);
    info.writeInt32LE(size * 2, 8);
    info.writeUInt16LE(1, 12);
    info.writeUInt16LE(32, 14);
    const pixels = Buffer.alloc(size * size * 4);
    for (let y = 0; y < size; y += 1) {
      for (let x = 0; x < size; x += 1) {
        const from = ((size - 1 - y) * size + x) * 4, to = (y * size + x) * 4;
        pixels[to] = rgba[from + 2]; pixels[to + 1] = rgba[from + 1]; pixels[to + 2] = rgba[from]; pixels[to + 3] = rgba[from + 3];
      }
    }
    const maskStride = Math.ceil(size / 32) * 4;
    const mask = Buffer.alloc(maskStride * size);
    for (let y = 0; y < size; y += 1)
      for (let x = 0; x < size; x += 1)
        if (rgba[((size - 1 - y) * size + x) * 4 + 3] === 0) mask[y * maskStride + (x >> 3)] |= 0x80 >> (x & 7);
    const body = Buffer.concat([info, pixels, mask]);
    const entry = 6 + 16 * i;
    header[entry] = size >= 256 ? 0 : size;
    header[entry + 1] = size >= 256 ? 0 : size;
    header.writeUInt16LE(1, entry + 4);
    header.writeUInt16LE(32, entry + 6);
    header.writeUInt32LE(body.length, entry + 8);
    header.writeUInt32LE(offset, entry + 12);
    offset += body.length;
    bodies.push(body);
  });
  return Buffer.concat([header, ...bodies]);
}

function icns(entries) {
  const parts = entries.map(([type, data]) => {
    const head = Buffer.alloc(8);
    head.write(type, 0, 'latin1');
    head.writeUInt32BE(data.length + 8, 4);
    return Buffer.concat([head, data]);
  });
  const head = Buffer.alloc(8);
  head.write('icns', 0, 'latin1');
  head.writeUInt32BE(8 + parts.reduce((n, p) => n + p.length, 0), 4);
  return Buffer.concat([head, ...parts]);
}

// ------------------------------------------------------------------- output

function emblemRgba(size) {
  const toShape = (x, y) => [(x / size) * 2 - 1, (y / size) * 2 - 1];
  return rgbaFrom(coverage(size, size, emblem, toShape), EMBLEM_COLOURS);
}

function write(path, bytes) {
  const full = join(root, path);
  mkdirSync(dirname(full), { recursive: true });
  writeFileSync(full, bytes);
  console.log(`${path}: ${bytes.length} bytes`);
}

const MARK = 941;
const mark = pngIndexed(MARK, MARK, indexedFrom(coverage(MARK, MARK, emblem, (x, y) => [(x / MARK) * 2 - 1, (y / MARK) * 2 - 1]), EMBLEM_COLOURS), true);
write('ui/public/brand/tq-logo-b.png', mark);
write('ui/public/brand/tq-logo-app.png', mark);
// The mark as the page shows it, at most 40 CSS px wide: twice that for a
// display at scale 2. WebKit keeps a shown image decoded at its own size,
// 941 x 941 x 4 bytes (3.4 MiB) for the full mark, 25 KiB for this one.
write('ui/public/brand/tq-logo-b-80.png', pngRgba(80, 80, emblemRgba(80)));
write('ui/public/brand/norvex-logo.png', pngIndexed(476, 134, indexedFrom(coverage(476, 134, firmLogo, (x, y) => [x, y]), FIRM_COLOURS), false));

const sizes = Object.fromEntries([16, 32, 48, 128, 256].map((s) => [s, emblemRgba(s)]));
write('ui/public/favicon.ico', ico([16, 32, 48].map((size) => ({ size, rgba: sizes[size] }))));
write('config/icons/32x32.png', pngRgba(32, 32, sizes[32]));
write('config/icons/128x128.png', pngRgba(128, 128, sizes[128]));
write('config/icons/128x128@2x.png', pngRgba(256, 256, sizes[256]));
write('config/icons/icon.icns', icns([['ic07', pngRgba(128, 128, sizes[128])], ['ic08', pngRgba(256, 256, sizes[256])]]));
write('config/icons/icon.ico', ico([16, 32, 48, 256].map((size) => ({ size, rgba: sizes[size] }))));
