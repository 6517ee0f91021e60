// Cheque import benchmark: time from choosing a file in "Import Cheques" to
// the dialog showing its outcome (import-ready tiles or the error list),
// measured in the page from the input's change to the next frame.
//
// Workload (bench/importWorkloads.mjs): a 2-row CSV as the baseline in the
// same run (the dialog's fixed costs), a 500-row XLSX of good rows, a 500-row
// XLSX whose every amount is refused (500 errors listed), and a CSV of
// exactly 5 MiB (past the 500-row limit, read whole). In Debian's headless
// Chromium on the app page of a real Private host's job page. A warm-up pass
// over all of them, then the median of five; figures and the ratio to the baseline only,
// nothing fails on an absolute time. The same workloads run in the real
// window through bench/cheque_import_webkit.py.
//
// Run (it binds the harness's fixed ports):
//   cd ui && unshare -n sh -c 'ip link set lo up; npx vitest run --config bench/vitest.bench.config.ts bench/cheque-import.bench.ts'
import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { buildAppPage } from '../tests/app/appPage';
import { startHarness, type Harness, type Workstation } from '../tests/harness';
import { jobRecord, openOfficeDesk, saveJobOnHost, setUpOffice } from '../tests/jobs/jobFixtures';
import { importWorkloads } from './importWorkloads.mjs';

const RUNS = 5;
let harness: Harness;
let desk: Workstation;
let probe: string;

beforeAll(async () => {
  probe = await readFile(new URL('./importProbe.js', import.meta.url), 'utf8');
  const pageDir = await buildAppPage();
  harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false } });
  const office = await setUpOffice(harness);
  await saveJobOnHost(harness, jobRecord(office, { voucherNo: 'BENCH-IMPORT' }));
  desk = await openOfficeDesk(harness, 'BENCH');
  const page = desk.page;
  await page.getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: 'Saved Cheque Jobs' }).click();
  await page.locator('article[data-saved-job]').filter({ hasText: 'BENCH-IMPORT' }).getByRole('button', { name: 'View' }).click();
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  await page.getByRole('dialog', { name: 'Import Cheques' }).waitFor();
});

afterAll(async () => {
  await harness?.close();
});

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

it('reads and checks 500 rows and 5 MiB in the import dialog', async () => {
  const lines = [`cheque import, Chromium, from the file's change to the outcome on screen, median of ${RUNS}:`];
  let baseline = 0;
  let n = 0;
  const workloads = importWorkloads().map((workload) => ({ ...workload, base64: Buffer.from(workload.bytes).toString('base64') }));
  const read = async (workload: (typeof workloads)[number]) => {
    const result = await desk.page.evaluate(
      ([source, data, name]) =>
        new Promise<{ ms: number; outcome: string; text: string }>((done) => {
          new Function(source!)(data, name, done);
        }),
      [probe, workload.base64, `${n++}-${workload.file}`],
    );
    expect(result.outcome, `${workload.name}: ${result.text}`).toBe(workload.expect);
    return result;
  };
  // A warm-up pass over every workload before any is measured.
  for (const workload of workloads) for (let i = 0; i < 2; i += 1) await read(workload);
  for (const workload of workloads) {
    const results = [];
    for (let run = 0; run < RUNS; run += 1) results.push(await read(workload));
    const shown = results.at(-1)!.text;
    const ms = median(results.map((result) => result.ms));
    if (baseline === 0) baseline = ms;
    lines.push(
      `  ${workload.name.padEnd(32)} ${(workload.bytes.length / 1024).toFixed(0).padStart(6)} KiB ${ms.toFixed(0).padStart(6)} ms  ×${(ms / baseline).toFixed(1).padStart(6)}  (${shown})`,
    );
  }
  console.log(lines.join('\n'));
});
