#!/usr/bin/env node
// Generates the application context source from config/ and the page's built
// files: the embedded asset table (brotli streams, identical files sharing
// one), the script's content-security hash, the resolved permission table and
// build_application_context(). Invalid configuration fails here, at build
// time, never at start-up. Output is deterministic: same inputs, same bytes.
// With --identity it writes only the identity header instead: the product
// name, identifier and version as C++ constants for code built without the
// context (the Private host, its headless runner), from the same checked
// configuration, so the identifier is written in config/ alone.
//
//   node generate_context.mjs --config <config dir> --out <dir> [--dist <dir>] [--update-endpoint <url>]
//   node generate_context.mjs --config <config dir> --identity <header file>

import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { brotliCompressSync, constants as zc, inflateSync } from 'node:zlib';

export class ConfigError extends Error {}
const bad = (message) => {
  throw new ConfigError(message);
};

// ---------------------------------------------------------------- validation

const SEMVER =
  /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-((?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*)(?:\.(?:0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))*))?(?:\+([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?$/;

export function checkVersion(version) {
  if (typeof version !== 'string' || !SEMVER.test(version)) bad(`version ${JSON.stringify(version)} is not a semantic version`);
}

export function checkUrl(what, text) {
  try {
    new URL(text);
  } catch {
    bad(`${what} ${JSON.stringify(text)} does not parse as a URL`);
  }
}

// The same pattern language the shell's GlobPattern compiles.
export function checkGlob(pattern) {
  if (typeof pattern !== 'string' || pattern === '') bad(`window pattern ${JSON.stringify(pattern)} is empty`);
  for (let i = 0; i < pattern.length; i += 1) {
    if (pattern[i] === '\\') {
      if (i + 1 === pattern.length) bad(`window pattern ${JSON.stringify(pattern)} ends in an escape`);
      i += 1;
    } else if (pattern[i] === '[') {
      let close = i + 1;
      if (pattern[close] === '!' || pattern[close] === '^') close += 1;
      if (pattern[close] === ']') close += 1;
      while (close < pattern.length && pattern[close] !== ']') close += pattern[close] === '\\' ? 2 : 1;
      if (close >= pattern.length) bad(`window pattern ${JSON.stringify(pattern)} has an unclosed '['`);
      i = close;
    }
  }
}

const readJson = (path) => {
  try {
    return JSON.parse(readFileSync(path, 'utf8'));
  } catch (e) {
    bad(`${path}: ${e.message}`);
  }
};

function checkPositive(what, value) {
  if (!Number.isInteger(value) || value <= 0) bad(`${what} must be a positive whole number`);
}

// `updateEndpoint`: the build's own update service, replacing the configured
// endpoints; a build without one (the configuration lists none) checks for
// no updates.
export function loadConfig(configDir, updateEndpoint) {
  const conf = readJson(join(configDir, 'app.conf.json'));
  if (updateEndpoint && conf.plugins?.updater) conf.plugins.updater.endpoints = [updateEndpoint];
  if (typeof conf.productName !== 'string' || conf.productName === '') bad('productName is required');
  checkVersion(conf.version);
  if (typeof conf.identifier !== 'string' || !/^[A-Za-z][A-Za-z0-9-]*(\.[A-Za-z][A-Za-z0-9-]*)+$/.test(conf.identifier))
    bad(`identifier ${JSON.stringify(conf.identifier)} is not a reverse-domain identifier`);
  checkUrl('devUrl', conf.build?.devUrl);
  if (typeof conf.build?.frontendDist !== 'string') bad('build.frontendDist is required');
  const windows = conf.app?.windows;
  if (!Array.isArray(windows) || windows.length === 0) bad('app.windows must list at least one window');
  const labels = new Set();
  for (const w of windows) {
    if (typeof w.label !== 'string' || !/^[A-Za-z0-9_-]+$/.test(w.label)) bad(`window label ${JSON.stringify(w.label)} is invalid`);
    if (labels.has(w.label)) bad(`window label ${w.label} appears twice`);
    labels.add(w.label);
    for (const key of ['width', 'height']) checkPositive(`window ${w.label} ${key}`, w[key]);
    for (const key of ['minWidth', 'minHeight']) if (w[key] !== undefined) checkPositive(`window ${w.label} ${key}`, w[key]);
    if (w.backgroundColor !== undefined && !/^#[0-9a-f]{6}$/i.test(w.backgroundColor))
      bad(`window ${w.label} backgroundColor ${JSON.stringify(w.backgroundColor)} is not a #rrggbb colour`);
  }
  const updater = conf.plugins?.updater;
  if (updater) {
    if (!Array.isArray(updater.endpoints) || updater.endpoints.length > 1)
      bad('plugins.updater.endpoints must list at most one endpoint');
    for (const url of updater.endpoints) checkUrl('updater endpoint', url);
    const key = Buffer.from(String(updater.pubkey ?? ''), 'base64').toString('utf8');
    if (!key.startsWith('untrusted comment:') || key.split('\n').filter(Boolean).length !== 2)
      bad('plugins.updater.pubkey must be a base64 minisign public key file');
  }
  return conf;
}

// --------------------------------------------------------------- permissions

const commandPermission = (command) => command.replaceAll('_', '-');

export function loadManifests(configDir) {
  const dir = join(configDir, 'permissions');
  const manifests = new Map();
  for (const file of readdirSync(dir).filter((f) => f.endsWith('.json')).sort()) {
    const m = readJson(join(dir, file));
    if (typeof m.namespace !== 'string') bad(`${file}: namespace is required`);
    if (manifests.has(m.namespace)) bad(`${file}: namespace ${m.namespace} defined twice`);
    const permissions = new Map();
    for (const command of m.commands ?? []) {
      permissions.set(`allow-${commandPermission(command)}`, { allow: [command] });
      permissions.set(`deny-${commandPermission(command)}`, { deny: [command] });
    }
    for (const [name, members] of Object.entries(m.sets ?? {})) permissions.set(name, { set: members });
    manifests.set(m.namespace, permissions);
  }
  return manifests;
}

// "core:path:default" → namespace "core:path", permission "default".
function splitPermission(id) {
  const at = id.lastIndexOf(':');
  if (at <= 0) bad(`permission ${JSON.stringify(id)} names no namespace`);
  return [id.slice(0, at), id.slice(at + 1)];
}

function expand(manifests, id, into, seen = new Set()) {
  if (seen.has(id)) bad(`permission set ${id} includes itself`);
  seen.add(id);
  const [ns, name] = splitPermission(id);
  const permission = manifests.get(ns)?.get(name);
  if (!permission) bad(`unknown permission ${id}`);
  if (permission.set) {
    for (const member of permission.set) expand(manifests, member.includes(':') ? member : `${ns}:${member}`, into, new Set(seen));
  }
  for (const command of permission.allow ?? []) into.allow.push([ns, command]);
  for (const command of permission.deny ?? []) into.deny.push([ns, command]);
}

export const commandKey = (ns, command) => `plugin:${ns.replace(/^core:/, '')}|${command}`;

export function resolvePermissions(configDir, manifests) {
  const dir = join(configDir, 'capabilities');
  const entries = new Map();
  const denied = new Set();
  for (const file of readdirSync(dir).filter((f) => f.endsWith('.json')).sort()) {
    const cap = readJson(join(dir, file));
    if (!Array.isArray(cap.windows) || cap.windows.length === 0) bad(`${file}: windows must name a window`);
    cap.windows.forEach(checkGlob);
    const grants = { allow: [], deny: [] };
    for (const id of cap.permissions ?? []) expand(manifests, id, grants);
    for (const [ns, command] of grants.deny) denied.add(commandKey(ns, command));
    for (const [ns, command] of grants.allow) {
      const key = commandKey(ns, command);
      const entry = entries.get(key) ?? { key, windows: [], local: cap.local !== false };
      for (const w of cap.windows) if (!entry.windows.includes(w)) entry.windows.push(w);
      entries.set(key, entry);
    }
  }
  for (const key of denied) entries.delete(key);
  const byteOrder = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  return {
    namespaces: [...manifests.keys()].sort(byteOrder),
    allowed: [...entries.values()].sort((a, b) => byteOrder(a.key, b.key)),
  };
}

// -------------------------------------------------------------------- assets

function walk(dir) {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) out.push(...walk(path));
    else out.push(path);
  }
  return out;
}

export function collectAssets(distDir) {
  if (!existsSync(join(distDir, 'index.html'))) bad(`${distDir} holds no index.html: build the page first`);
  const files = walk(distDir).map((path) => ({ key: '/' + relative(distDir, path).split(sep).join('/'), bytes: readFileSync(path) }));
  files.sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
  const streams = [];
  const byDigest = new Map();
  const entries = files.map(({ key, bytes }) => {
    const digest = createHash('sha256').update(bytes).digest('hex');
    if (!byDigest.has(digest)) {
      const compressed = brotliCompressSync(bytes, {
        params: { [zc.BROTLI_PARAM_QUALITY]: 11, [zc.BROTLI_PARAM_SIZE_HINT]: bytes.length },
      });
      byDigest.set(digest, streams.length);
      streams.push(compressed);
    }
    return { key, stream: byDigest.get(digest), size: bytes.length };
  });
  const scriptHashes = files
    .filter((f) => f.key.endsWith('.js'))
    .map((f) => `'sha256-${createHash('sha256').update(f.bytes).digest('base64')}'`);
  return { entries, streams, scriptHashes };
}

// ---------------------------------------------------------------------- icon

// Decodes an 8-bit RGBA, non-interlaced PNG into raw RGBA rows.
export function decodePngRgba(buffer) {
  if (!buffer.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]))) bad('window icon is not a PNG');
  let width = 0, height = 0;
  const idat = [];
  for (let at = 8; at < buffer.length; ) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 6 || data[12] !== 0) bad('window icon must be an 8-bit RGBA PNG without interlacing');
    } else if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const a = x >= 4 ? out[y * stride + x - 4] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? out[(y - 1) * stride + x - 4] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) bad('window icon PNG has an unknown filter');
      out[y * stride + x] = v & 0xff;
    }
  }
  return { width, height, rgba: out };
}

// ------------------------------------------------------------------- output

// A C++ string literal: printable ASCII as is, the rest as octal escapes so a
// following digit can't extend them.
export function cppString(text) {
  let out = '"';
  for (const byte of Buffer.from(String(text), 'utf8')) {
    if (byte === 0x22 || byte === 0x5c) out += '\\' + String.fromCharCode(byte);
    else if (byte >= 0x20 && byte < 0x7f && byte !== 0x3f) out += String.fromCharCode(byte);
    else out += '\\' + byte.toString(8).padStart(3, '0');
  }
  return out + '"';
}

const HEADER = '// Generated by src/app/context/generate_context.mjs from config/ and the page build. Do not edit.\n';

export function renderSource({ conf, permissions, assets, icon, blobLayout }) {
  const w = (s) => lines.push(s);
  const lines = [HEADER, '#include <stdexcept>', '', '#include "app/application_context.hpp"', ''];
  w('extern "C" const unsigned char vellumo_context_blob[];');
  w('');
  w('namespace vellumo::app {');
  w('');
  w('namespace {');
  w('');
  w('const shell::AssetEntry kAssets[] = {');
  for (const e of assets.entries) {
    const { offset, length } = blobLayout.streams[e.stream];
    w(`    {${cppString(e.key)}, {vellumo_context_blob + ${offset}, ${length}}},  // ${e.size} bytes`);
  }
  w('};');
  w('');
  w(`const std::string_view kScriptHashes[] = {${assets.scriptHashes.map(cppString).join(', ')}};`);
  w('');
  w('shell::GlobPattern glob(const char* pattern) {');
  w('  auto compiled = shell::GlobPattern::compile(pattern);');
  w('  if (!compiled) throw std::runtime_error(compiled.error().message);');
  w('  return std::move(*compiled);');
  w('}');
  w('');
  w('}  // namespace');
  w('');
  w('ContextInputs context_inputs() {');
  w('  return ContextInputs{shell::AssetTable{kAssets}, kScriptHashes};');
  w('}');
  w('');
  w('shell::ApplicationContext build_application_context(const ContextInputs& inputs) {');
  w('  shell::ApplicationContext c;');
  w(`  c.product_name = ${cppString(conf.productName)};`);
  w(`  c.version = ${cppString(conf.version)};`);
  w(`  c.identifier = ${cppString(conf.identifier)};`);
  for (const win of conf.app.windows) {
    w('  {');
    w('    shell::WindowConfig window;');
    w(`    window.label = ${cppString(win.label)};`);
    w(`    window.url = ${cppString(win.url ?? 'index.html')};`);
    w(`    window.title = ${cppString(win.title ?? conf.productName)};`);
    w(`    window.width = ${win.width};`);
    w(`    window.height = ${win.height};`);
    w(`    window.min_width = ${win.minWidth ?? 0};`);
    w(`    window.min_height = ${win.minHeight ?? 0};`);
    w(`    window.resizable = ${win.resizable === false ? 'false' : 'true'};`);
    if (win.backgroundColor !== undefined) w(`    window.background_color = ${cppString(win.backgroundColor)};`);
    w('    c.windows.push_back(std::move(window));');
    w('  }');
  }
  for (const icon of conf.bundle?.icon ?? []) w(`  c.bundle_icons.push_back(${cppString(icon)});`);
  // Plugin settings keep the configuration's key order.
  w(`  c.plugins = nlohmann::ordered_json::parse(${cppString(JSON.stringify(conf.plugins ?? {}))});`);
  const pkg = conf.package ?? {};
  w(`  c.package.name = ${cppString(pkg.name ?? conf.productName)};`);
  w(`  auto version = shell::parse_semantic_version(${cppString(conf.version)});`);
  w('  if (!version) throw std::runtime_error(version.error().message);');
  w('  c.package.version = std::move(*version);');
  for (const ns of permissions.namespaces) w(`  c.permissions.namespaces.push_back(${cppString(ns)});`);
  w(`  c.permissions.allowed.reserve(${permissions.allowed.length});`);
  for (const e of permissions.allowed) {
    const globs = e.windows.map((g) => `glob(${cppString(g)})`).join(', ');
    w(`  c.permissions.allowed.push_back({${cppString(e.key)}, {${globs}}, ${e.local}});`);
  }
  w(`  c.default_window_icon = shell::Icon{${icon.width}, ${icon.height}, {vellumo_context_blob + ${blobLayout.icon.offset}, ${blobLayout.icon.length}}};`);
  w('  c.assets = inputs.assets;');
  w('  c.script_hashes.assign(inputs.script_hashes.begin(), inputs.script_hashes.end());');
  w('  return c;');
  w('}');
  w('');
  w('}  // namespace vellumo::app');
  return lines.join('\n') + '\n';
}

export function renderIdentityHeader(conf) {
  return [
    HEADER.replace('and the page build', 'alone'),
    '#pragma once',
    '',
    '#include <string_view>',
    '',
    'namespace vellumo {',
    '',
    `inline constexpr std::string_view PRODUCT_NAME = ${cppString(conf.productName)};`,
    `inline constexpr std::string_view APP_IDENTIFIER = ${cppString(conf.identifier)};`,
    `inline constexpr std::string_view APP_VERSION = ${cppString(conf.version)};`,
    '',
    '}  // namespace vellumo',
    '',
  ].join('\n');
}

export function renderAssembly(blobPath) {
  return [
    HEADER.replace('//', '#'),
    '    .section .rodata.vellumo_context,"a",@progbits',
    '    .balign 16',
    '    .global vellumo_context_blob',
    '    .hidden vellumo_context_blob',
    '    .type vellumo_context_blob, @object',
    'vellumo_context_blob:',
    `    .incbin ${JSON.stringify(blobPath)}`,
    '    .size vellumo_context_blob, . - vellumo_context_blob',
    '    .section .note.GNU-stack,"",@progbits',
    '',
  ].join('\n');
}

function writeIfChanged(path, content) {
  if (existsSync(path) && readFileSync(path).equals(Buffer.from(content))) return;
  writeFileSync(path, content);
}

export function generateIdentity({ configDir, headerPath }) {
  const conf = loadConfig(configDir);
  mkdirSync(dirname(headerPath), { recursive: true });
  writeIfChanged(headerPath, renderIdentityHeader(conf));
  return conf;
}

export function generate({ configDir, distDir, outDir, updateEndpoint }) {
  const conf = loadConfig(configDir, updateEndpoint);
  const permissions = resolvePermissions(configDir, loadManifests(configDir));
  const dist = distDir ?? resolve(configDir, conf.build.frontendDist);
  const assets = collectAssets(dist);
  const iconPath = join(configDir, (conf.bundle?.icon ?? []).find((p) => p.endsWith('32x32.png')) ?? 'icons/32x32.png');
  const icon = decodePngRgba(readFileSync(iconPath));

  const parts = [];
  let size = 0;
  const place = (bytes) => {
    const at = { offset: size, length: bytes.length };
    parts.push(bytes);
    size += bytes.length;
    return at;
  };
  const blobLayout = { streams: assets.streams.map(place), icon: place(icon.rgba) };

  mkdirSync(outDir, { recursive: true });
  const blobPath = resolve(outDir, 'application_context.bin');
  writeIfChanged(blobPath, Buffer.concat(parts));
  writeIfChanged(join(outDir, 'application_context.S'), renderAssembly(blobPath));
  writeIfChanged(join(outDir, 'application_context.cpp'), renderSource({ conf, permissions, assets, icon, blobLayout }));
  return { conf, permissions, assets };
}

function main(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) args[argv[i].replace(/^--/, '')] = argv[i + 1];
  if (!args.config || !(args.out || args.identity)) {
    console.error('usage: generate_context.mjs --config <dir> --out <dir> [--dist <dir>] [--update-endpoint <url>]\n' +
                  '       generate_context.mjs --config <dir> --identity <header file>');
    return 2;
  }
  try {
    if (args.identity) {
      generateIdentity({ configDir: resolve(args.config), headerPath: resolve(args.identity) });
      return 0;
    }
    generate({
      configDir: resolve(args.config),
      distDir: args.dist && resolve(args.dist),
      outDir: resolve(args.out),
      updateEndpoint: args['update-endpoint'] || undefined,
    });
    return 0;
  } catch (e) {
    if (!(e instanceof ConfigError)) throw e;
    console.error(`invalid application configuration: ${e.message}`);
    return 1;
  }
}

if (import.meta.url === `file://${process.argv[1]}`) process.exit(main(process.argv.slice(2)));
