// Print deck benchmark: time from "Print All" to a settled deck.
//
// Workload: cheque jobs of 50 and of 500 cheques on a template whose image
// is 1600 × 720 pixels with the eight default fields, as a 200 × 90 mm
// cheque (the renderer caps its scale at 300 dpi: 1.48), in Debian's
// headless Chromium. Two decks in the same run:
//   - measured:  the print deck, which encodes only the pieces of paper the
//                fields cover, as one small PNG per cheque;
//   - baseline:  one whole-cheque PNG per page (2362 × 1063), as the deck
//                printed before.
// A warm-up run each, then the median of three. Figures only; nothing fails
// on an absolute time. The same fixture runs in WebKitGTK and the real
// window through bench/print_deck_webkit.py.
//
// Run: cd ui && npx vitest run --config bench/vitest.bench.config.ts bench/print-deck.bench.ts
import { afterAll, beforeAll, it } from 'vitest';
import { defaultFields } from '@/engine/test-fixtures';
import type { ChequeTemplate, JobCheque } from '@/engine/types';
import { openFixture, type Fixture } from '../tests/engine/fixture-server';

const RUNS = 3;

const template: ChequeTemplate = {
  id: 'bench-mm',
  name: 'Bench Bank',
  imageWidth: 1600,
  imageHeight: 720,
  fontSize: 12,
  fields: defaultFields(),
  chequeWidthMm: 200,
  chequeHeightMm: 90,
};

function job(count: number, run: number): JobCheque[] {
  // A fresh amount per run, so no run reuses the previous one's images.
  return Array.from({ length: count }, (_, j) => ({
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

async function printAll(count: number, wholePictures: boolean, run: number) {
  return fixture.page.evaluate(
    (scene) =>
      (window as unknown as { __deck: { printAll(s: unknown): Promise<{ settledMs: number; dialogMs: number }> } }).__deck.printAll(scene),
    { template, cheques: job(count, run), printPreferences: null, wholePictures },
  );
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

async function measure(count: number, wholePictures: boolean) {
  await printAll(count, wholePictures, 0);
  const runs = [];
  for (let run = 1; run <= RUNS; run += 1) runs.push(await printAll(count, wholePictures, run));
  return { settled: median(runs.map((r) => r.settledMs)), dialog: median(runs.map((r) => r.dialogMs)) };
}

it('prints 50 and 500 cheques of a 1600 × 720 template', async () => {
  const lines = [`print deck, 1600 × 720 image as 200 × 90 mm, Chromium, median of ${RUNS}:`];
  for (const count of [50, 500]) {
    const pieces = await measure(count, false);
    const whole = await measure(count, true);
    lines.push(
      `  ${count} cheques: pieces settled ${pieces.settled.toFixed(0)} ms (dialog at ${pieces.dialog.toFixed(0)} ms); ` +
        `whole pictures settled ${whole.settled.toFixed(0)} ms (dialog at ${whole.dialog.toFixed(0)} ms); ` +
        `ratio whole / pieces ${(whole.settled / pieces.settled).toFixed(2)}`,
    );
  }
  console.log(lines.join('\n'));
});
