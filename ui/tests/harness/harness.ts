// One place that starts what a browser scenario needs and ends it again:
// Chromium, the page at http://velum.localhost/, optionally a real Private
// host and the cloud stand-in. Suites run serially (ports 80, 3584 and the
// stand-in's are fixed).

import { rm } from 'node:fs/promises';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { launchChromium } from './chromium';
import { startCloudStandIn, type CloudStandIn } from './cloudStandIn';
import { installFakeBridge, type BridgeRecorder, type WorkstationFixture } from './fakeBridge';
import { PAGE_HOST, PAGE_ORIGIN } from './paths';
import { PrivateHostProcess } from './privateHost';
import { serveStatic, type StaticServer } from './staticServer';

export interface HarnessOptions {
  /** Directory of the built page to serve. */
  pageDir: string;
  /** Start a real Private host; `lanAccess` true lets a second workstation use 127.0.0.2. */
  host?: { lanAccess: boolean };
  cloud?: boolean;
  /** Directories removed when the harness closes (a page built for this suite). */
  removeOnClose?: string[];
}

export interface Workstation {
  context: BrowserContext;
  page: Page;
  bridge: BridgeRecorder;
  /** Opens the page (path relative to the page origin) and waits for its load. */
  open(path?: string): Promise<void>;
  /** Writes local storage entries of the page origin (the page must be open). */
  setStorage(items: Record<string, string>): Promise<void>;
  close(): Promise<void>;
}

export interface Harness {
  browser: Browser;
  host?: PrivateHostProcess;
  cloud?: CloudStandIn;
  pageUrl: string;
  workstation(fixture?: WorkstationFixture): Promise<Workstation>;
  close(): Promise<void>;
}

export async function startHarness(options: HarnessOptions): Promise<Harness> {
  const started: Array<() => Promise<unknown>> = [];
  const closeAll = async () => {
    for (const close of started.reverse()) await close().catch((error: unknown) => console.error(error));
  };
  for (const dir of options.removeOnClose ?? []) started.push(() => rm(dir, { recursive: true, force: true }));
  try {
    const pageServer: StaticServer = await serveStatic(options.pageDir, { host: '127.0.0.1', port: 80 });
    started.push(() => pageServer.close());
    let host: PrivateHostProcess | undefined;
    if (options.host) {
      host = await PrivateHostProcess.spawn();
      started.push(() => host!.close());
      await host.start(options.host.lanAccess);
    }
    let cloud: CloudStandIn | undefined;
    if (options.cloud) {
      cloud = await startCloudStandIn();
      started.push(() => cloud!.close());
    }
    const browser = await launchChromium();
    started.push(() => browser.close());

    return {
      browser,
      host,
      cloud,
      pageUrl: `${PAGE_ORIGIN}/`,
      async workstation(fixture = {}) {
        const context = await browser.newContext();
        const bridge = await installFakeBridge(context, fixture, host);
        const page = await context.newPage();
        page.on('pageerror', (error) => console.error(`[page] ${error.message}`));
        return {
          context,
          page,
          bridge,
          async open(path = '/') {
            await page.goto(new URL(path, `${PAGE_ORIGIN}/`).toString(), { waitUntil: 'load' });
          },
          async setStorage(items) {
            await page.evaluate((entries) => {
              for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
            }, items);
          },
          close: () => context.close(),
        };
      },
      close: closeAll,
    };
  } catch (error) {
    await closeAll();
    throw error;
  }
}

export { PAGE_HOST, PAGE_ORIGIN };
