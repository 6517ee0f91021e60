// Print deck benchmark: time from "Print All" to a settled deck.
//
// Workload: a cheque job of 50 cheques on a template whose image is
// 1600 × 720 pixels with the eight default fields, rendered in Debian's
// headless Chromium. Two templates in the same run:
//   - measured:  200 × 90 mm cheque, so the renderer caps its scale at
//                300 dpi (1.48, canvases of 2362 × 1063);
//   - baseline:  no physical size (423 mm at 96 ppi), so the full scale of
//                3 (canvases of 4800 × 2160), what an uncapped renderer does.
// One warm-up run each, then the median of three. Figures only; nothing
// fails on an absolute time.
//
// Run: cd ui && npx vitest run --config bench/vitest.bench.config.ts
import { afterAll, beforeAll, it } from 'vitest';
import { defaultFields } from '@/engine/test-fixtures';
import type { ChequeTemplate, JobCheque } from '@/engine/types';
import { openFixture, type Fixture } from '../tests/engine/fixture-server';

const CHEQUES = 50;
const RUNS = 3;

const base = { name: 'Bench Bank', imageWidth: 1600, imageHeight: 720, fontSize: 12, fields: defaultFields() };
const measured: ChequeTemplate = { ...base, id: 'bench-mm', chequeWidthMm: 200, chequeHeightMm: 90 };
const baseline: ChequeTemplate = { ...base, id: 'bench-px' };

function job(run: number): JobCheque[] {
  // A fresh amount per run, so no run reuses the previous one's images.
  return Array.from({ length: CHEQUES }, (_, j) => ({
    id: `split-${j}`,
    number: j + 1,
    date: '05/03/2026',
    amount: `${run + 1},${String(j).padStart(3, '0')}.50`,
    amountWordsLine1: 'One Thousand Two Hundred Fifty Dirhams and',
    amountWordsLine2: 'Fifty Fils Only',
    payee: 'Sample Long Payee Name Trading LLC',
    crossing: 'A/C Payee',
    memo: `Invoice ${1000 + j}`,
  }));
}

let fixture: Fixture;

beforeAll(async () => {
  fixture = await openFixture();
});

afterAll(async () => {
  await fixture?.close();
});

async function printAll(template: ChequeTemplate, run: number) {
  return fixture.page.evaluate(
    (scene) => (window as unknown as { __deck: { printAll(s: unknown): Promise<{ settledMs: number; dialogMs: number }> } }).__deck.printAll(scene),
    { template, cheques: job(run), printPreferences: null },
  );
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

it(`prints ${CHEQUES} cheques of a 1600 × 720 template`, async () => {
  const results: Record<string, { settled: number; dialog: number }> = {};
  for (const [label, template] of [['measured 200 × 90 mm', measured], ['baseline scale 3', baseline]] as const) {
    await printAll(template, 0);
    const runs = [];
    for (let run = 1; run <= RUNS; run += 1) runs.push(await printAll(template, run));
    results[label] = { settled: median(runs.map((r) => r.settledMs)), dialog: median(runs.map((r) => r.dialogMs)) };
  }
  const [capped, full] = [results['measured 200 × 90 mm']!, results['baseline scale 3']!];
  console.log(
    [
      `print deck, ${CHEQUES} cheques, 1600 × 720 image, median of ${RUNS}:`,
      `  measured (scale 1.48): settled ${capped.settled.toFixed(0)} ms, dialog at ${capped.dialog.toFixed(0)} ms`,
      `  baseline (scale 3):    settled ${full.settled.toFixed(0)} ms, dialog at ${full.dialog.toFixed(0)} ms`,
      `  ratio baseline / measured (settled): ${(full.settled / capped.settled).toFixed(2)}`,
    ].join('\n'),
  );
});
