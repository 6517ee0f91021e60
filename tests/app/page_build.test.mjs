// The page build of this build directory: the files the asset table embeds
// (fourteen fixed ones, the entry script and the scripts the screens load on
// demand), which libraries wait for the part that uses them, the index
// page's head in its order, and the three font faces in the order
// vietnamese, latin-ext, latin.

import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { test } from 'node:test';

const dist = process.env.VELLUMO_UI_DIST;
assert.ok(dist, 'VELLUMO_UI_DIST names the built page');

const walk = (dir) =>
  readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : ['/' + relative(dist, path).split(sep).join('/')];
  });
const files = walk(dist).sort();
const read = (key) => readFileSync(join(dist, key.slice(1)));

test('the build holds the fourteen fixed files, one entry script and only hashed scripts and styles besides', () => {
  const patterns = [
    /^\/assets\/index-[A-Za-z0-9_-]{8}\.css$/,
    /^\/assets\/index-[A-Za-z0-9_-]{8}\.js$/,
    /^\/assets\/space-grotesk-latin-ext-wght-normal-[A-Za-z0-9_-]{8}\.woff2$/,
    /^\/assets\/space-grotesk-latin-wght-normal-[A-Za-z0-9_-]{8}\.woff2$/,
    /^\/assets\/space-grotesk-vietnamese-wght-normal-[A-Za-z0-9_-]{8}\.woff2$/,
    /^\/brand\/norvex-logo\.png$/,
    /^\/brand\/tq-logo-app\.png$/,
    /^\/brand\/tq-logo-b\.png$/,
    /^\/brand\/tq-logo-b-80\.png$/,
    /^\/favicon\.ico$/,
    /^\/icons\/network-20\.png$/,
    /^\/icons\/network-40\.png$/,
    /^\/icons\/server-20\.png$/,
    /^\/icons\/server-40\.png$/,
    /^\/index\.html$/,
  ];
  for (const pattern of patterns) assert.equal(files.filter((f) => pattern.test(f)).length, 1, String(pattern));
  const others = files.filter((f) => !patterns.some((pattern) => pattern.test(f)));
  assert.ok(others.length > 0, 'the screens load their scripts on demand');
  for (const f of others) assert.match(f, /^\/assets\/[A-Za-z0-9_.-]+-[A-Za-z0-9_-]{8}\.(js|css)$/);
  assert.ok(read('/brand/tq-logo-app.png').equals(read('/brand/tq-logo-b.png')));
});

// A library that only some part of a screen uses is loaded when that part
// first opens: the canvas library (the studio, the override editor and the
// backside canvas), the spreadsheet reader (an import's chosen file) and the
// animation library (the studio). Each is found by a text only its own
// scripts hold.
const onDemand = { 'the canvas library': 'Konva warning', 'the spreadsheet reader': 'SheetJS', 'the animation library': 'MotionValue' };

test("neither the entry script nor a screen's scripts load the canvas, spreadsheet or animation library", () => {
  const scripts = files.filter((f) => f.endsWith('.js'));
  const text = (key) => read(key).toString('utf8');
  const imports = (key) => [...text(key).matchAll(/(?:from|import)\s*"\.\/([^"]+\.js)"/g)].map((m) => '/assets/' + m[1]);
  const loadedWith = (start) => {
    const seen = new Set([start]);
    const stack = [start];
    while (stack.length > 0) {
      for (const next of imports(stack.pop())) {
        if (seen.has(next)) continue;
        seen.add(next);
        stack.push(next);
      }
    }
    return seen;
  };
  const entry = scripts.find((f) => /^\/assets\/index-[A-Za-z0-9_-]{8}\.js$/.test(f));
  const screens = [...text(entry).matchAll(/import\(\s*[`"']\.\/([^`"']+\.js)[`"']\s*\)/g)].map((m) => '/assets/' + m[1]);
  assert.ok(screens.length >= 7, 'the entry script loads the screen areas on demand');
  for (const [library, marker] of Object.entries(onDemand)) {
    const holders = new Set(scripts.filter((f) => text(f).includes(marker)));
    assert.ok(holders.size > 0, `${library} is in the build`);
    for (const start of [entry, ...screens]) {
      assert.deepEqual([...loadedWith(start)].filter((f) => holders.has(f)), [], `${start} loads ${library} with it`);
    }
  }
});

test('the index page holds its head in order and an empty root', () => {
  const html = read('/index.html').toString('utf8');
  const script = files.find((f) => /^\/assets\/index-[A-Za-z0-9_-]{8}\.js$/.test(f));
  const style = files.find((f) => /^\/assets\/index-[A-Za-z0-9_-]{8}\.css$/.test(f));
  assert.match(html, /^<!doctype html>\s*<html lang="en">/i);
  const head = html.slice(html.indexOf('<head>') + 6, html.indexOf('</head>'));
  const tags = [...head.matchAll(/<(meta|link|title|script)\b[^>]*>/g)].map((m) => m[0]);
  assert.deepEqual(tags, [
    '<meta charset="UTF-8" />',
    '<link rel="icon" href="/favicon.ico" />',
    '<meta name="viewport" content="width=device-width, initial-scale=1.0" />',
    '<title>',
    `<script type="module" crossorigin src="${script}">`,
    `<link rel="stylesheet" crossorigin href="${style}">`,
  ]);
  assert.match(head, /<title>VELLUMO<\/title>/);
  const body = html.slice(html.indexOf('<body>') + 6, html.indexOf('</body>')).trim();
  assert.equal(body, '<div id="root"></div>');
});

test('the stylesheet declares the three Space Grotesk faces in order with woff2-variations', () => {
  const css = read(files.find((f) => /^\/assets\/index-[A-Za-z0-9_-]{8}\.css$/.test(f))).toString('utf8');
  const faces = [...css.matchAll(/@font-face\s*{([^}]*)}/g)].map((m) => m[1]);
  assert.equal(faces.length, 3);
  ['vietnamese', 'latin-ext', 'latin'].forEach((subset, i) => {
    assert.match(faces[i], /font-family:\s*"?Space Grotesk Variable"?/);
    assert.match(faces[i], /font-weight:\s*300 700/);
    assert.match(faces[i], /font-display:\s*swap/);
    assert.match(faces[i], new RegExp(`/assets/space-grotesk-${subset}-wght-normal-[A-Za-z0-9_-]{8}\\.woff2\\)\\s*format\\("woff2-variations"\\)`));
  });
});

test('the images have the sizes and forms the page expects', () => {
  const png = (key) => {
    const b = read(key);
    return { width: b.readUInt32BE(16), height: b.readUInt32BE(20), depth: b[24], colourType: b[25], trns: b.includes(Buffer.from('tRNS')) };
  };
  assert.deepEqual(png('/brand/tq-logo-b.png'), { width: 941, height: 941, depth: 8, colourType: 3, trns: true });
  // The mark as the welcome card and the sidebar show it, sharp at twice their 40 px.
  assert.equal(png('/brand/tq-logo-b-80.png').width, 80);
  assert.equal(png('/brand/tq-logo-b-80.png').height, 80);
  // The welcome card's choice icons, at their 20 px and twice that, with their coverage.
  for (const name of ['network', 'server']) {
    for (const size of [20, 40]) {
      assert.deepEqual(png(`/icons/${name}-${size}.png`), { width: size, height: size, depth: 8, colourType: 6, trns: false });
    }
  }
  assert.deepEqual(png('/brand/norvex-logo.png'), { width: 476, height: 134, depth: 8, colourType: 3, trns: false });
  const ico = read('/favicon.ico');
  assert.equal(ico.readUInt16LE(2), 1);
  assert.equal(ico.readUInt16LE(4), 3);
  const sizes = [0, 1, 2].map((i) => [ico[6 + 16 * i], ico.readUInt16LE(6 + 16 * i + 6)]);
  assert.deepEqual(sizes, [[16, 32], [32, 32], [48, 32]]);
});

// OKLCH as the stylesheet writes it → sRGB #rrggbb (Björn Ottosson's OKLab matrices).
function oklchToHex(text) {
  const [l, c, h] = text.trim().split(/\s+/).map((part) => (part.endsWith('%') ? parseFloat(part) / 100 : parseFloat(part)));
  const a = c * Math.cos((h * Math.PI) / 180);
  const b = c * Math.sin((h * Math.PI) / 180);
  const lms = [l + 0.3963377774 * a + 0.2158037573 * b, l - 0.1055613458 * a - 0.0638541728 * b, l - 0.0894841775 * a - 1.291485548 * b].map(
    (v) => v ** 3,
  );
  const rgb = [
    4.0767416621 * lms[0] - 3.3077115913 * lms[1] + 0.2309699292 * lms[2],
    -1.2684380046 * lms[0] + 2.6097574011 * lms[1] - 0.3413193965 * lms[2],
    -0.0041960863 * lms[0] - 0.7034186147 * lms[1] + 1.707614701 * lms[2],
  ];
  const gamma = (v) => (v <= 0.0031308 ? 12.92 * v : 1.055 * v ** (1 / 2.4) - 0.055);
  return '#' + rgb.map((v) => Math.round(Math.min(1, Math.max(0, gamma(v))) * 255).toString(16).padStart(2, '0')).join('');
}

test("the window's background colour is the page's own, so the window never shows another before the page draws", () => {
  const css = read(files.find((f) => /^\/assets\/index-[A-Za-z0-9_-]{8}\.css$/.test(f))).toString('utf8');
  const background = /--background:\s*oklch\(([^)]*)\)/.exec(css);
  assert.ok(background, 'the stylesheet sets --background in OKLCH');
  const conf = JSON.parse(readFileSync(join(import.meta.dirname, '..', '..', 'config', 'app.conf.json'), 'utf8'));
  assert.equal(conf.app.windows[0].backgroundColor, oklchToHex(background[1]));
});
