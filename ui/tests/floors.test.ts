// The page's floors, read from the import lines of `src/`: a folder imports
// only from folders on a floor below its own, apart from the few screens that
// open another area's screen on purpose (named below and in their folder's
// opening comment), and no file reaches itself through its imports.

import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const src = fileURLToPath(new URL('../src', import.meta.url));

/** Top first; `main.tsx` sits alone above them all. */
const floors: readonly (readonly string[])[] = [
  ['(root)'],
  ['app'],
  ['studio', 'banks', 'jobs', 'vouchers', 'general', 'payees', 'settings', 'host'],
  ['inputs', 'spreadsheets', 'marks'],
  ['data'],
  ['engine'],
  ['kit', 'platform'],
];

/** An area's import of another area's file, by the importing area. */
const deliberate: Readonly<Record<string, readonly string[]>> = {
  // The templates screen opens the studio's editor page.
  banks: ['studio/TemplateEditorPage'],
  // The job page and the general cheque entry open a cheque's template
  // override editor and the payment voucher dialogs.
  jobs: ['studio/TemplateOverrideEditor', 'studio/useTemplateOverride', 'vouchers/index', 'vouchers/useVoucherPrinting'],
  general: [
    'studio/TemplateOverrideEditor',
    'studio/useTemplateOverride',
    'vouchers/index',
    'vouchers/useVoucherPrinting',
    'vouchers/testVoucher',
    // The chequebook editor leads a new office on to its first bank, as the bank picker does.
    'banks/BankEditorDialog',
    'banks/EmptyState',
    'banks/NoBanksState',
  ],
  // The settings screen shows the Private host's panel.
  settings: ['host/PrivateHostPanel'],
};

const specifier = /(?:\bfrom\s*|\bimport\s*\(?\s*|\bvi\.mock\(\s*)'([^']+)'/g;

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

function resolveImport(from: string, importPath: string): string | null {
  let base: string;
  if (importPath.startsWith('@/')) base = join(src, importPath.slice(2));
  else if (importPath.startsWith('.')) base = join(dirname(from), importPath);
  else return null;
  const found = [base, `${base}.ts`, `${base}.tsx`, join(base, 'index.ts')].find(
    (candidate) => existsSync(candidate) && statSync(candidate).isFile(),
  );
  if (!found) throw new Error(`${relative(src, from)}: cannot resolve '${importPath}'`);
  return found;
}

const name = (path: string) => relative(src, path).split(sep).join('/');
const folder = (path: string) => (name(path).includes('/') ? name(path).split('/')[0] : '(root)');
const floorOf = (folderName: string) => floors.findIndex((floor) => floor.includes(folderName));

const files = sourceFiles(src);
const imports = new Map(
  files.map((file) => {
    const targets = [...readFileSync(file, 'utf8').matchAll(specifier)]
      .map((match) => resolveImport(file, match[1]))
      .filter((target): target is string => target !== null);
    return [file, targets] as const;
  }),
);

describe("the page's floors", () => {
  it('gives every folder of src/ a floor', () => {
    const unplaced = [...new Set(files.map(folder))].filter((folderName) => floorOf(folderName) < 0);
    expect(unplaced).toEqual([]);
  });

  it('has no import between areas or up a floor, apart from the deliberate ones, each still in use', () => {
    const wrong: string[] = [];
    const used = new Set<string>();
    for (const [file, targets] of imports) {
      const from = folder(file);
      for (const target of targets) {
        const to = folder(target);
        if (to === from || floorOf(to) > floorOf(from)) continue;
        const targetName = name(target).replace(/\.tsx?$/, '');
        if (deliberate[from]?.includes(targetName)) used.add(`${from} -> ${targetName}`);
        else wrong.push(`${name(file)} -> ${name(target)}`);
      }
    }
    expect(wrong).toEqual([]);
    const listed = Object.entries(deliberate).flatMap(([from, targets]) => targets.map((target) => `${from} -> ${target}`));
    expect(listed.filter((entry) => !used.has(entry))).toEqual([]);
  });

  it('has no import circle among files', () => {
    const circles: string[] = [];
    const state = new Map<string, 'open' | 'done'>();
    const path: string[] = [];
    const visit = (file: string) => {
      state.set(file, 'open');
      path.push(file);
      for (const target of imports.get(file) ?? []) {
        if (state.get(target) === 'open') circles.push([...path.slice(path.indexOf(target)), target].map(name).join(' -> '));
        else if (!state.has(target)) visit(target);
      }
      path.pop();
      state.set(file, 'done');
    };
    for (const file of files) if (!state.has(file)) visit(file);
    expect(circles).toEqual([]);
  });
});
