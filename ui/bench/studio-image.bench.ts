// Cheque image benchmark in Debian's headless Chromium: builds the page in
// bench/studio-image (its header states the workload), serves it on loopback
// and prints the page's own report. Figures only; nothing fails on a time.
//
// Run: cd ui && npx vitest run --config bench/vitest.bench.config.ts bench/studio-image.bench.ts
// The same page runs in the real window: build it with
// `npx vite build -c bench/studio-image/vite.config.ts`, serve bench/studio-image/dist and open it with ?run.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, it } from 'vitest';
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from '../tests/harness/chromium';

const config = fileURLToPath(new URL('./studio-image/vite.config.ts', import.meta.url));
const TYPES: Record<string, string> = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css' };

let work: string;
let server: Server;
let context: BrowserContext;
let url: string;

beforeAll(async () => {
  work = await mkdtemp(join(tmpdir(), 'vellumo-studio-bench-'));
  const site = join(work, 'site');
  await build({ configFile: config, build: { outDir: site, emptyOutDir: true } });
  server = createServer(async (request, response) => {
    const path = new URL(request.url ?? '/', 'http://127.0.0.1').pathname;
    const file = normalize(join(site, path === '/' ? 'index.html' : decodeURIComponent(path)));
    if (!file.startsWith(site + sep)) return void response.writeHead(403).end();
    let body: Buffer;
    try {
      body = await readFile(file);
    } catch {
      return void response.writeHead(404).end();
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body);
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
  context = await chromium.launchPersistentContext(join(work, 'profile'), {
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1280, height: 1000 },
  });
});

afterAll(async () => {
  await context?.close();
  await new Promise((done) => server?.close(done));
  await rm(work, { recursive: true, force: true });
});

it('warps and encodes 1600 × 1200 and 4000 × 3000 photos, and drags a corner on 4000 × 3000', async () => {
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(`${url}?run`);
  await page.waitForFunction(() => 'studioBenchResults' in window || '__studioBenchResults' in window, undefined, { timeout: 300_000 });
  console.log(await page.evaluate(() => document.getElementById('results')!.textContent));
});
