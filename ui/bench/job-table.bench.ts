// Job table benchmark: a cheque job of 500 cheques opened and edited, next
// to one of 12 (the baseline) in the same run, in Debian's headless Chromium.
//
// Workload: the job page's own state and table (bench/job-table) with a
// repeat job of 12 or 500 cheques on a 1600 × 720 template; figures are the
// time from the render call to the table's rows in the page (and to the
// next frame), and from one keystroke in cheque 1's amount to its words being
// written (and to the next frame). A warm-up each, then the median of five.
// Figures only; nothing fails on a time. The same page runs in WebKitGTK
// through bench/print_deck_webkit.py.
//
// Run: cd ui && npx vitest run --config bench/vitest.bench.config.ts bench/job-table.bench.ts
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, it } from 'vitest';
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from '../tests/harness/chromium';
import { buildForProduction } from '../tests/harness/productionBuild';
import { serveStatic, type StaticServer } from '../tests/harness/staticServer';

const RUNS = 5;
const config = fileURLToPath(new URL('./job-table/vite.config.ts', import.meta.url));

let work: string;
let server: StaticServer;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  work = await mkdtemp(join(tmpdir(), 'vellumo-table-bench-'));
  const site = join(work, 'site');
  await buildForProduction({ configFile: config, build: { outDir: site } });
  server = await serveStatic(site, { host: '127.0.0.1', port: 0 });
  context = await chromium.launchPersistentContext(join(work, 'profile'), {
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1280, height: 800 },
  });
  page = context.pages()[0] ?? (await context.newPage());
  await page.goto(server.url);
  await page.waitForFunction(() => '__table' in window);
});

afterAll(async () => {
  await context?.close();
  await server?.close();
  await rm(work, { recursive: true, force: true });
});

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

type TableApi = { open(n: number): Promise<{ rowsMs: number; frameMs: number; drawnRows: number }>; keystroke(d: string): Promise<{ wordsMs: number; frameMs: number }> };

it('opens and edits jobs of 12 and 500 cheques', async () => {
  const lines = [`job table, Chromium, median of ${RUNS}:`];
  for (const count of [12, 500]) {
    const opens = [];
    const keys = [];
    for (let run = 0; run <= RUNS; run += 1) {
      const open = await page.evaluate((n) => (window as unknown as { __table: TableApi }).__table.open(n), count);
      const key = await page.evaluate((d) => (window as unknown as { __table: TableApi }).__table.keystroke(d), String((run % 9) + 1));
      if (run > 0) {
        opens.push(open);
        keys.push(key);
      }
    }
    lines.push(
      `  ${count} cheques (${opens[0]!.drawnRows} rows drawn): first render ${median(opens.map((o) => o.rowsMs)).toFixed(1)} ms ` +
        `(next frame ${median(opens.map((o) => o.frameMs)).toFixed(1)} ms); keystroke to words ${median(keys.map((k) => k.wordsMs)).toFixed(1)} ms ` +
        `(next frame ${median(keys.map((k) => k.frameMs)).toFixed(1)} ms)`,
    );
  }
  console.log(lines.join('\n'));
});
