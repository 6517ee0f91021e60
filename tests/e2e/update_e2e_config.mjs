#!/usr/bin/env node
// Writes a configuration directory for the update test's executables: a copy
// of config/ whose updater trusts the test's own throw-away public key, at the
// configured version ("current") or at a strictly newer one ("next").
//
//   node update_e2e_config.mjs --config <config dir> --pubkey <minisign .pub> --release current|next --out <dir>

import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

// The next patch release, without pre-release or build labels: always newer
// than the version it is made from ("2.56.1" → "2.56.2", "3.0.0-rc.1" → "3.0.1").
export function nextVersion(version) {
  const match = /^(\d+)\.(\d+)\.(\d+)/.exec(version);
  if (!match) throw new Error(`version ${JSON.stringify(version)} is not a semantic version`);
  return `${match[1]}.${match[2]}.${Number(match[3]) + 1}`;
}

function main(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) args[argv[i].replace(/^--/, '')] = argv[i + 1];
  if (!args.config || !args.pubkey || !args.out || !['current', 'next'].includes(args.release)) {
    console.error('usage: update_e2e_config.mjs --config <dir> --pubkey <file> --release current|next --out <dir>');
    return 2;
  }
  const out = resolve(args.out);
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  for (const sub of ['capabilities', 'permissions', 'icons']) cpSync(join(args.config, sub), join(out, sub), { recursive: true });
  const conf = JSON.parse(readFileSync(join(args.config, 'app.conf.json'), 'utf8'));
  if (args.release === 'next') conf.version = nextVersion(conf.version);
  conf.plugins.updater.pubkey = readFileSync(args.pubkey).toString('base64');
  writeFileSync(join(out, 'app.conf.json'), JSON.stringify(conf, null, 2) + '\n');
  return 0;
}

if (import.meta.url === `file://${process.argv[1]}`) process.exit(main(process.argv.slice(2)));
