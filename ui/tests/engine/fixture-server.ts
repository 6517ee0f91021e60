// Builds the print-deck fixture page and serves it on loopback, and starts
// Debian's Chromium on it with a fresh profile. Shared by the print-geometry
// test and the print-deck benchmark.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { buildForProduction } from '../harness/productionBuild';
import { CHROMIUM_FLAGS, CHROMIUM_PATH } from '../harness/chromium';

const here = fileURLToPath(new URL('.', import.meta.url));

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
};

export interface Fixture {
  page: Page;
  url: string;
  close(): Promise<void>;
}

async function buildFixture(outDir: string): Promise<void> {
  await buildForProduction({ configFile: join(here, 'fixture', 'vite.config.ts'), build: { outDir } });
}

function serve(root: string): Promise<Server> {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url ?? '/', 'http://127.0.0.1').pathname;
    const file = normalize(join(root, path === '/' ? 'index.html' : decodeURIComponent(path)));
    if (!file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

export async function openFixture(): Promise<Fixture> {
  const work = await mkdtemp(join(tmpdir(), 'vellumo-deck-'));
  const outDir = join(work, 'site');
  await buildFixture(outDir);
  const server = await serve(outDir);
  const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
  let context: BrowserContext | undefined;
  try {
    context = await chromium.launchPersistentContext(join(work, 'profile'), {
      executablePath: CHROMIUM_PATH,
      headless: true,
      args: CHROMIUM_FLAGS,
      viewport: { width: 1280, height: 900 },
    });
    const page = context.pages()[0] ?? (await context.newPage());
    // Headless Chromium's print() returns at once and breaks a later pdf().
    await page.addInitScript(() => {
      window.print = () => {};
    });
    await page.goto(url);
    await page.evaluate(() => (window as unknown as { __deckReady: Promise<void> }).__deckReady);
    return {
      page,
      url,
      async close() {
        await context?.close();
        await new Promise((done) => server.close(done));
        await rm(work, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await context?.close();
    server.close();
    await rm(work, { recursive: true, force: true });
    throw error;
  }
}

/** Page sizes in points, from the PDF's page objects. */
export function pdfPageSizes(pdf: Buffer): [number, number][] {
  const text = pdf.toString('latin1');
  const sizes: [number, number][] = [];
  const pageObject = /\/Type\s*\/Page(?!s)[\s\S]*?\/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]/g;
  for (const match of text.matchAll(pageObject)) {
    sizes.push([+match[3]! - +match[1]!, +match[4]! - +match[2]!]);
  }
  return sizes;
}
