// Cheques register benchmark: the directory and the reconciliation over
// 10,000 and 100,000 saved general cheques on a real Private host.
//
// Workload: a GENERAL office whose host holds N cheques of one chequebook
// (N = 10,000, then 100,000 more on top of them), each with its bank and its
// 200 × 90 mm template as the entry saves them and two payment details, its
// payee one of 500 names. In Debian's headless Chromium, on the production
// build of the page:
//   - open:   from the press on the sidebar entry to the first page of ten
//             cards in the page (and to the next frame); the page is loaded
//             afresh before each run, so nothing comes from the query cache;
//   - search: from a search typed into the register's search box (one input
//             event) to the cards of its first page (and to the next frame).
// Baseline in the same run: the same list request (the first page, and the
// search's first page) answered by the host to Node's fetch. A warm-up each,
// then the median of five. Figures only; nothing fails on a time.
//
// The host binds port 3584 and the page port 80: run it in a network
// namespace of its own, as the browser scenarios do:
//   cd ui && unshare -n sh -c 'ip link set lo up; npx vitest run --config bench/vitest.bench.config.ts bench/cheque-register.bench.ts'
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { CLOUD_STAND_IN_URL, startHarness, uiRoot, type Harness, type Workstation } from '../tests/harness';
import { buildForProduction } from '../tests/harness/productionBuild';
import { HOST_DEVICE_ID, hostJson, openOfficeDesk, setUpOffice, type OfficeFixture } from '../tests/jobs/jobFixtures';
import { generalAccount } from '../tests/general/generalOffice';
import { mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';

const RUNS = 5;
// BENCH_SIZES=10000 for a quicker look.
const SIZES = (process.env.BENCH_SIZES ?? '10000,100000').split(',').map(Number);
const SEED_CONNECTIONS = 16;

let harness: Harness;
let desk: Workstation;
let office: OfficeFixture;
let chequebookId: string;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

function cheque(n: number) {
  return {
    chequebookId,
    chequeNumber: n,
    voucherNo: String(100000 + n),
    bank: office.bank,
    template: office.template,
    payeeId: null,
    payee: `Payee ${String(n % 500).padStart(3, '0')} Trading LLC`,
    payeeName: '',
    crossing: 'A/C Payee',
    amount: `${1 + (n % 9000)},250.00`,
    memo: `Invoice batch ${n}`,
    issueDate: '15/05/2026',
    chequeDate: '15/05/2026',
    status: ['Issued', 'Received', 'Delivered', 'Honored', 'Dishonored', 'Canceled'][n % 6],
    paymentDetails: [
      { id: `payment-detail-1`, docNo: `INV-${n}-A`, date: '15/05/2026', refNo: `REF-${n}`, description: 'Supplies', amount: '1,000.00' },
      { id: `payment-detail-2`, docNo: `INV-${n}-B`, date: '16/05/2026', refNo: '', description: 'Delivery', amount: `${n % 9000},250.00` },
    ],
  };
}

/** Cheques `from` to `to` − 1 saved through the host's own route, SEED_CONNECTIONS at a time. */
async function seed(from: number, to: number) {
  let next = from;
  const url = new URL('/api/app/general-cheques', harness.host!.localUrl);
  const worker = async () => {
    while (next < to) {
      const n = next++;
      const response = await fetch(url, {
        method: 'POST',
        headers: { 'content-type': 'application/json', 'x-device-id': HOST_DEVICE_ID },
        body: JSON.stringify(cheque(n)),
      });
      if (response.status !== 200) throw new Error(`seed ${n}: ${response.status} ${await response.text()}`);
      await response.arrayBuffer();
    }
  };
  await Promise.all(Array.from({ length: SEED_CONNECTIONS }, worker));
}

/** The host alone: one list request from Node, in milliseconds. */
async function hostAnswerMs(query: string) {
  const started = performance.now();
  const answer = await hostJson(harness, 'GET', `/api/app/general-cheques?${query}`);
  if (!Array.isArray(answer.cheques)) throw new Error('no cheques');
  return performance.now() - started;
}

interface Timing {
  ms: number;
  frameMs: number;
  cards: number;
  /** When the page sent the list request and had its answer, from the same start. */
  sentMs: number;
  answeredMs: number;
}

/** Presses the sidebar entry and waits in the page for ten cards. */
async function openView(label: string): Promise<Timing> {
  await desk.page.reload();
  await desk.page.getByTestId('app-shell').waitFor();
  const link = desk.page.getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: label });
  await link.waitFor();
  await link.evaluate((element) => {
    const state = window as unknown as { __started: number; __timing: Promise<unknown> };
    state.__timing = new Promise((resolve) => {
      const done = () => {
        const cards = document.querySelectorAll('article[data-cheque]').length;
        if (cards < 10) return false;
        const ms = performance.now() - state.__started;
        const list = (performance.getEntriesByType('resource') as PerformanceResourceTiming[]).find(
          (entry) => entry.name.includes('/api/app/general-cheques?page=') && entry.startTime >= state.__started,
        );
        const sentMs = list ? list.startTime - state.__started : NaN;
        const answeredMs = list ? list.responseEnd - state.__started : NaN;
        requestAnimationFrame(() => resolve({ ms, frameMs: performance.now() - state.__started, cards, sentMs, answeredMs }));
        return true;
      };
      const observer = new MutationObserver(() => {
        if (done()) observer.disconnect();
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
    state.__started = performance.now();
    (element as HTMLElement).click();
  });
  return desk.page.evaluate(() => (window as unknown as { __timing: Promise<Timing> }).__timing);
}

/** Types a search in one input event and waits for its first page: every card's title holds the payee searched. */
async function search(text: string, payee: string): Promise<Timing> {
  const box = desk.page.getByLabel('Search cheques');
  await box.fill('');
  await desk.page.waitForFunction(() => document.querySelectorAll('article[data-cheque]').length >= 10);
  return box.evaluate(
    (element, [typed, wanted]) =>
      new Promise<Timing>((resolve) => {
        const started = performance.now();
        const done = () => {
          const titles = [...document.querySelectorAll('article[data-cheque] [data-slot="cheque-title"]')].map((t) => t.textContent);
          if (titles.length === 0 || !titles.every((title) => title === wanted)) return false;
          const ms = performance.now() - started;
          const list = (performance.getEntriesByType('resource') as PerformanceResourceTiming[]).find(
            (entry) => entry.name.includes('search=') && entry.startTime >= started,
          );
          const sentMs = list ? list.startTime - started : NaN;
          const answeredMs = list ? list.responseEnd - started : NaN;
          requestAnimationFrame(() => resolve({ ms, frameMs: performance.now() - started, cards: titles.length, sentMs, answeredMs }));
          return true;
        };
        const observer = new MutationObserver(() => {
          if (done()) observer.disconnect();
        });
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
        // The way React hears a typed value: the native setter, then an input event.
        const input = element as HTMLInputElement;
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, typed);
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }),
    [text, payee] as const,
  );
}

/** With PROFILE set: the functions that took the most time of `action`, by self time. */
async function profile(action: () => Promise<unknown>) {
  const cdp = await desk.page.context().newCDPSession(desk.page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  await action();
  const { profile: taken } = (await cdp.send('Profiler.stop')) as {
    profile: { nodes: { callFrame: { functionName: string; url: string; lineNumber: number }; hitCount: number }[] };
  };
  const self = new Map<string, number>();
  for (const node of taken.nodes) {
    const key = `${node.callFrame.functionName || '(anon)'} ${node.callFrame.url.split('/').pop()}:${node.callFrame.lineNumber}`;
    self.set(key, (self.get(key) ?? 0) + node.hitCount);
  }
  console.log([...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25).map(([k, v]) => `${v} ${k}`).join('\n'));
}

beforeAll(async () => {
  const pageDir = await mkdtemp(join(tmpdir(), 'vellumo-register-bench-'));
  await buildForProduction({
    configFile: join(uiRoot, 'vite.config.ts'),
    root: uiRoot,
    logLevel: 'warn',
    define: { 'import.meta.env.VITE_VELLUMO_CLOUD_BASE_URL': JSON.stringify(CLOUD_STAND_IN_URL) },
    build: { outDir: pageDir, emptyOutDir: true, minify: !process.env.PROFILE },
  });
  harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false } });
  office = await setUpOffice(harness, generalAccount);
  chequebookId = (
    (await hostJson(harness, 'POST', '/api/app/chequebooks', {
      bankId: office.bank.id,
      templateId: office.template.id,
      accountNumber: '0012-345678-001',
    })).chequebook as { id: string }
  ).id;
  desk = await openOfficeDesk(harness, 'FRONT-DESK', generalAccount);
}, 3_600_000);

afterAll(async () => {
  await harness?.close();
});

it('opens the directory and the reconciliation and searches them over 10,000 and 100,000 cheques', async () => {
  const lines = [`cheques register, Chromium, production page, real host, median of ${RUNS} after a warm-up:`];
  let seeded = 0;
  for (const size of SIZES) {
    const seedStarted = performance.now();
    await seed(seeded, size);
    seeded = size;
    lines.push(`${size} cheques (seeded in ${((performance.now() - seedStarted) / 1000).toFixed(0)} s):`);
    // Payee 123 holds one cheque in 500; "payee 123" finds them in any letter case.
    const hostFirst: number[] = [];
    const hostSearch: number[] = [];
    for (let run = 0; run <= RUNS; run += 1) {
      const first = await hostAnswerMs('page=1&pageSize=10');
      const found = await hostAnswerMs('page=1&pageSize=10&search=payee+123');
      if (run > 0) {
        hostFirst.push(first);
        hostSearch.push(found);
      }
    }
    lines.push(`  host alone: first page ${median(hostFirst).toFixed(1)} ms, search's first page ${median(hostSearch).toFixed(1)} ms`);
    for (const [label, mode] of [
      ['Cheques Directory', 'directory'],
      ['Cheques Reconciliation', 'reconciliation'],
    ] as const) {
      const opens: Timing[] = [];
      const searches: Timing[] = [];
      if (process.env.PROFILE) {
        await openView(label);
        const nav = desk.page.getByRole('navigation', { name: 'Main' }).first();
        await nav.getByRole('link', { name: 'Payees Directory' }).click();
        await profile(async () => {
          await nav.getByRole('link', { name: label }).click();
          await desk.page.waitForFunction(() => document.querySelectorAll('article[data-cheque]').length >= 10);
          await search('payee 001', 'Payee 001 Trading LLC');
        });
      }
      for (let run = 0; run <= RUNS; run += 1) {
        const open = await openView(label);
        const payee = `Payee ${String((123 + run) % 500).padStart(3, '0')} Trading LLC`;
        const found = await search(`payee ${String((123 + run) % 500).padStart(3, '0')}`, payee);
        if (run > 0) {
          opens.push(open);
          searches.push(found);
        }
      }
      const ms = (timings: Timing[], key: keyof Timing) => median(timings.map((t) => t[key])).toFixed(1);
      const told = (timings: Timing[]) =>
        `${ms(timings, 'ms')} ms (next frame ${ms(timings, 'frameMs')} ms; request sent at ${ms(timings, 'sentMs')} ms, answered at ${ms(timings, 'answeredMs')} ms)`;
      lines.push(`  ${mode}: open to first page ${told(opens)}`);
      lines.push(`  ${mode}: typed search to its page ${told(searches)}`);
    }
  }
  console.log(lines.join('\n'));
}, 3_600_000);
