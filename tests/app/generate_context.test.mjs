// The context generator on fixtures: a copy of config/ with one thing
// broken at a time must fail the build with a clear message; the real
// configuration resolves to the 95 allowed commands; the output is the same
// bytes on every run; the identity header and the context carry the
// configuration's identifier.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const generator = join(root, 'src', 'app', 'context', 'generate_context.mjs');
const { loadManifests, resolvePermissions, collectAssets, cppString, decodePngRgba } = await import(generator);

const work = mkdtempSync(join(tmpdir(), 'vellumo-context-'));
after(() => rmSync(work, { recursive: true, force: true }));

function fixtureDist() {
  const dist = join(work, 'dist');
  mkdirSync(join(dist, 'assets'), { recursive: true });
  mkdirSync(join(dist, 'brand'), { recursive: true });
  writeFileSync(join(dist, 'index.html'), '<!doctype html><title>VELLUMO</title>');
  writeFileSync(join(dist, 'assets', 'index-abc.js'), 'console.log(1)');
  writeFileSync(join(dist, 'brand', 'a.png'), 'same bytes');
  writeFileSync(join(dist, 'brand', 'b.png'), 'same bytes');
  return dist;
}
const dist = fixtureDist();

let counter = 0;
function configCopy(mutate) {
  const dir = join(work, `config-${counter++}`);
  cpSync(join(root, 'config'), dir, { recursive: true });
  if (mutate) {
    const path = join(dir, 'app.conf.json');
    const conf = JSON.parse(readFileSync(path, 'utf8'));
    mutate(conf, dir);
    writeFileSync(path, JSON.stringify(conf));
  }
  return dir;
}

function run(configDir, out = join(work, `out-${counter++}`), ...extra) {
  const result = spawnSync(process.execPath, [generator, '--config', configDir, '--dist', dist, '--out', out, ...extra], {
    encoding: 'utf8',
  });
  return { ...result, out };
}

describe('invalid configuration fails the build', () => {
  const cases = [
    ['a version that is not semantic', (c) => (c.version = '2.56'), /version "2.56" is not a semantic version/],
    ['a development URL that does not parse', (c) => (c.build.devUrl = '//localhost:5173/'), /devUrl "\/\/localhost:5173\/" does not parse as a URL/],
    ['an updater endpoint that does not parse', (c) => (c.plugins.updater.endpoints = ['::']), /updater endpoint/],
    ['two updater endpoints', (c) => (c.plugins.updater.endpoints = ['https://a.example/u', 'https://b.example/u']), /at most one endpoint/],
    ['a window without a size', (c) => delete c.app.windows[0].width, /width must be a positive whole number/],
    ['a background that is not #rrggbb', (c) => (c.app.windows[0].backgroundColor = 'white'), /backgroundColor "white" is not a #rrggbb colour/],
    ['a public key that is not a minisign key file', (c) => (c.plugins.updater.pubkey = 'abc'), /pubkey/],
    [
      'a capability window pattern that does not compile',
      (c, dir) => {
        const cap = JSON.parse(readFileSync(join(dir, 'capabilities', 'main.json'), 'utf8'));
        cap.windows = ['ma[in'];
        writeFileSync(join(dir, 'capabilities', 'main.json'), JSON.stringify(cap));
      },
      /window pattern "ma\[in" has an unclosed '\['/,
    ],
    [
      'a capability naming an unknown permission',
      (c, dir) => {
        const cap = JSON.parse(readFileSync(join(dir, 'capabilities', 'main.json'), 'utf8'));
        cap.permissions.push('window:allow-everything');
        writeFileSync(join(dir, 'capabilities', 'main.json'), JSON.stringify(cap));
      },
      /unknown permission window:allow-everything/,
    ],
  ];
  for (const [name, mutate, message] of cases) {
    test(name, () => {
      const result = run(configCopy(mutate));
      assert.equal(result.status, 1, result.stderr);
      assert.match(result.stderr, /^invalid application configuration: /);
      assert.match(result.stderr, message);
    });
  }
});

test('the real configuration resolves to 95 commands for window main, local only, none denied', () => {
  const config = join(root, 'config');
  const { namespaces, allowed } = resolvePermissions(config, loadManifests(config));
  assert.equal(namespaces.length, 13);
  assert.equal(allowed.length, 95);
  assert.deepEqual(allowed.map((e) => e.key), [...allowed.map((e) => e.key)].sort());
  assert.ok(allowed.every((e) => e.local && e.windows.length === 1 && e.windows[0] === 'main'));
  const keys = new Set(allowed.map((e) => e.key));
  for (const key of ['plugin:updater|check', 'plugin:updater|download_and_install', 'plugin:process|restart', 'plugin:window|title'])
    assert.ok(keys.has(key), key);
  for (const key of ['plugin:window|set_title', 'plugin:log|log', 'plugin:webview|create_webview']) assert.ok(!keys.has(key), key);
});

test('a deny permission removes the command it names', () => {
  const dir = configCopy();
  const cap = JSON.parse(readFileSync(join(dir, 'capabilities', 'main.json'), 'utf8'));
  cap.permissions.push('process:deny-exit');
  writeFileSync(join(dir, 'capabilities', 'main.json'), JSON.stringify(cap));
  const { allowed } = resolvePermissions(dir, loadManifests(dir));
  assert.equal(allowed.length, 94);
  assert.ok(!allowed.some((e) => e.key === 'plugin:process|exit'));
});

test('identical files share one compressed stream and the script hash is its SHA-256', () => {
  const assets = collectAssets(dist);
  assert.deepEqual(assets.entries.map((e) => e.key), ['/assets/index-abc.js', '/brand/a.png', '/brand/b.png', '/index.html']);
  assert.equal(assets.streams.length, 3);
  assert.equal(assets.entries[1].stream, assets.entries[2].stream);
  const digest = createHash('sha256').update('console.log(1)').digest('base64');
  assert.deepEqual(assets.scriptHashes, [`'sha256-${digest}'`]);
});

test('the generated source is the same bytes on every run', () => {
  const config = configCopy();
  const first = run(config);
  const second = run(config);
  assert.equal(first.status, 0, first.stderr);
  assert.equal(second.status, 0, second.stderr);
  for (const file of ['application_context.cpp', 'application_context.bin']) {
    assert.ok(readFileSync(join(first.out, file)).equals(readFileSync(join(second.out, file))), file);
  }
  const source = readFileSync(join(first.out, 'application_context.cpp'), 'utf8');
  assert.match(source, /^\/\/ Generated by .* Do not edit\./);
  assert.equal((source.match(/c\.permissions\.allowed\.push_back/g) ?? []).length, 95);
});

test('the identity header and the context both carry the configured identifier, the header the same bytes every run', () => {
  const config = configCopy((c) => {
    c.identifier = 'org.example.ledger';
    c.productName = 'Ledger "Q"';
    c.version = '3.0.0-rc.1';
  });
  const identity = (file) =>
    spawnSync(process.execPath, [generator, '--config', config, '--identity', file], { encoding: 'utf8' });
  const header = join(work, 'identity-a', 'common', 'configured_identity.hpp');
  const again = join(work, 'identity-b', 'configured_identity.hpp');
  for (const file of [header, again]) {
    const result = identity(file);
    assert.equal(result.status, 0, result.stderr);
  }
  const text = readFileSync(header, 'utf8');
  assert.ok(readFileSync(again).equals(readFileSync(header)));
  assert.match(text, /^\/\/ Generated by .* Do not edit\.\n\n#pragma once\n/);
  assert.match(text, /APP_IDENTIFIER = "org\.example\.ledger";/);
  assert.match(text, /PRODUCT_NAME = "Ledger \\"Q\\"";/);
  assert.match(text, /APP_VERSION = "3\.0\.0-rc\.1";/);
  const context = run(config);
  assert.equal(context.status, 0, context.stderr);
  assert.match(readFileSync(join(context.out, 'application_context.cpp'), 'utf8'), /c\.identifier = "org\.example\.ledger";/);

  const broken = configCopy((c) => (c.identifier = 'ledger'));
  const bad = spawnSync(process.execPath, [generator, '--config', broken, '--identity', join(work, 'identity-d.hpp')], {
    encoding: 'utf8',
  });
  assert.equal(bad.status, 1);
  assert.match(bad.stderr, /^invalid application configuration: identifier "ledger" is not a reverse-domain identifier/);
});

test('the configuration names no update endpoint; a build given one carries it, a bad one fails', () => {
  const updaterSettings = (out) => {
    const source = readFileSync(join(out, 'application_context.cpp'), 'utf8');
    const literal = /c\.plugins = nlohmann::ordered_json::parse\((".*")\);/.exec(source)[1];
    return JSON.parse(JSON.parse(literal.replace(/\\([0-7]{3})/g, (_m, o) => `\\u${parseInt(o, 8).toString(16).padStart(4, '0')}`))).updater;
  };
  const plain = run(configCopy());
  assert.equal(plain.status, 0, plain.stderr);
  assert.deepEqual(updaterSettings(plain.out).endpoints, []);
  const own = run(configCopy(), undefined, '--update-endpoint', 'https://updates.example.com/api/updates/latest');
  assert.equal(own.status, 0, own.stderr);
  assert.deepEqual(updaterSettings(own.out).endpoints, ['https://updates.example.com/api/updates/latest']);
  const bad = run(configCopy(), undefined, '--update-endpoint', 'updates.example.com');
  assert.equal(bad.status, 1);
  assert.match(bad.stderr, /updater endpoint "updates.example.com" does not parse/);
});

test('C++ string literals escape quotes, backslashes and control bytes', () => {
  assert.equal(cppString('a"b\\c'), '"a\\"b\\\\c"');
  assert.equal(cppString('x\n1'), '"x\\0121"');
  assert.equal(cppString('é'), '"\\303\\251"');
});

test('the window icon decodes to 32 × 32 RGBA, 4096 bytes', () => {
  const icon = decodePngRgba(readFileSync(join(root, 'config', 'icons', '32x32.png')));
  assert.equal(icon.width, 32);
  assert.equal(icon.height, 32);
  assert.equal(icon.rgba.length, 4096);
  assert.equal(icon.rgba[3], 0, 'corner transparent');
  assert.equal(icon.rgba[(16 * 32 + 16) * 4 + 3], 255, 'centre opaque');
});
