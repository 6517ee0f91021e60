// Payment vouchers, the cheque import and backsides in Chromium against a
// real Private host: the sample file downloaded and imported into a job, a
// bad file's errors, a 13-cheque voucher saved, found in the register and
// printed as two A4 sheets, and a backside printed on the template's sheets
// with nothing but its text.

import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { sampleImportCsv } from '@/spreadsheets/sampleImportFile';
import { hostRunnerAvailable, startHarness, type Harness, type Workstation } from '../harness';
import { buildAppPage, screenshotDir } from '../app/appPage';
import { HOST_DEVICE_ID, jobRecord, openOfficeDesk, saveJobOnHost, setUpOffice, type OfficeFixture } from '../jobs/jobFixtures';
import { inkBox, pdfSheets, printToPdf as printToPdfOf, rasterSheet } from './pdfSheets';

let harness: Harness;
let desk: Workstation;
let office: OfficeFixture;
let files: string;

const shots = join(screenshotDir, 'vouchers');
const shot = (page: Page, name: string) => page.screenshot({ path: join(shots, `${name}.png`) });

// The backside template: a 200 × 90 mm cheque at 8 mm / 12 mm on a 216 × 279 mm sheet.
const SHEET_MM = { width: 216, height: 279 };
const CHEQUE_MM = { left: 8, top: 12, width: 200, height: 90 };
let letterTemplate: Record<string, unknown>;

const storedJob = (changes: Record<string, unknown>) =>
  jobRecord(office, { payee: 'Thirteen Tenants', amount: '1,000.00', ...changes });

async function navigate(label: string) {
  await desk.page.getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: label }).click();
}

/** The job page of a job saved on the host, reached through the saved jobs list. */
async function openJob(changes: Record<string, unknown>) {
  const saved = await saveJobOnHost(harness, storedJob(changes));
  await navigate('Saved Cheque Jobs');
  await desk.page.getByLabel('Search saved cheque jobs').fill(String(saved.voucherNo));
  const card = desk.page.locator('article[data-saved-job]').filter({ hasText: String(saved.voucherNo) });
  await card.getByRole('button', { name: 'View' }).click();
  await desk.page.getByRole('button', { name: 'Saved Jobs' }).waitFor();
}

const rows = () => desk.page.locator('tr[data-cheque-row]');
const row = (n: number) => desk.page.locator(`tr[data-cheque-number="${n}"]`);

const printToPdf = (press: () => Promise<void>) => printToPdfOf(desk, press);

describe.skipIf(!hostRunnerAvailable())('vouchers, import and backsides on a real Private host', () => {
  beforeAll(async () => {
    await mkdir(shots, { recursive: true });
    files = await mkdtemp(join(tmpdir(), 'vellumo-import-'));
    const pageDir = await buildAppPage();
    harness = await startHarness({ pageDir, removeOnClose: [pageDir, files], host: { lanAccess: false } });
    office = await setUpOffice(harness);
    const made = await harness.host!.request('POST', '/api/app/cheque-templates', {
      deviceId: HOST_DEVICE_ID,
      body: {
        ...office.template,
        id: undefined,
        name: 'Harbour Trust Letter Sheet',
        pageWidthMm: SHEET_MM.width,
        pageHeightMm: SHEET_MM.height,
        offsetLeftMm: CHEQUE_MM.left,
        offsetTopMm: CHEQUE_MM.top,
      },
    });
    letterTemplate = (made.json as { template: Record<string, unknown> }).template;
    desk = await openOfficeDesk(harness);
  });

  afterAll(async () => {
    await harness?.close();
    await rm(files, { recursive: true, force: true });
  });

  it('downloads the sample file and imports it into a job: two cheques, the details filled', async () => {
    await openJob({ voucherNo: 'IMPORT-1', chequeCount: 5 });
    const page = desk.page;
    expect(await rows().count()).toBe(5);
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Import Cheques' });
    await dialog.waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), dialog.getByRole('button', { name: 'Download Sample Template' }).click()]);
    expect(download.suggestedFilename()).toBe('cheque-import-sample-template.csv');
    const sample = join(files, download.suggestedFilename());
    await download.saveAs(sample);
    const bytes = await readFile(sample);
    expect(bytes.toString('latin1')).toBe(Buffer.from(sampleImportCsv(), 'utf8').toString('latin1'));
    expect(bytes.subarray(0, 3).toString('hex')).not.toBe('efbbbf');
    await dialog.getByText('File downloaded.').waitFor();

    await page.setInputFiles('#cheque-import-file', sample);
    await dialog.getByText('2 to import').waitFor();
    expect(await dialog.locator('[data-slot="import-sheet"]').textContent()).toBe('SheetSheet1');
    await shot(page, '01-import-ready');
    await dialog.getByRole('button', { name: 'Import', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });

    await expect.poll(() => rows().count()).toBe(2);
    for (const [id, value] of [
      ['voucher-no', 'PV-1001'],
      ['customer', 'Sample Tenant'],
      ['unit', 'A-102'],
      ['contact-no', '+971500000000'],
      ['property-ref', 'Marina Tower'],
    ]) {
      expect(await page.locator(`#${id}`).inputValue()).toBe(value);
    }
    for (const [n, date, memo] of [
      [1, '15/05/2026', 'May rent'],
      [2, '15/06/2026', 'June rent'],
    ] as const) {
      expect(await row(n).getByRole('textbox', { name: `Amount of cheque ${n}` }).inputValue()).toBe('1,250.00');
      expect(await row(n).getByRole('button', { name: `Date of cheque ${n}` }).textContent()).toBe(date);
      expect(await row(n).getByRole('combobox', { name: `Payee of cheque ${n}` }).textContent()).toBe('Sample Tenant');
      expect(await row(n).getByRole('combobox', { name: `Crossing of cheque ${n}` }).textContent()).toBe('A/C Payee');
      expect(await row(n).getByRole('textbox', { name: `Memo of cheque ${n}` }).inputValue()).toBe(memo);
    }
    await shot(page, '02-imported-job');
  });

  it('lists every error of a bad file and keeps Import disabled', async () => {
    const page = desk.page;
    const bad = join(files, 'bad-cheques.csv');
    await writeFile(bad, 'Date,Amount,Payee,Crossing\n15/05/2026,1250.00,Tenant,\n31/02/2026,(12.00),,Crossed\n\n15/06/2026,1e3,Tenant,None\n');
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Import Cheques' });
    await page.setInputFiles('#cheque-import-file', bad);
    const errors = dialog.getByRole('alert');
    await errors.waitFor();
    expect(await errors.locator('li').allTextContents()).toEqual([
      'Row 3: Date must be a valid date.',
      'Row 3: Amount must not be negative.',
      'Row 3: Payee is required.',
      'Row 3: Crossing must be blank, None, A/C Payee, or Non Negotiable.',
      'Row 5: Amount must be a valid number with up to 2 decimal places.',
    ]);
    expect(await dialog.getByRole('button', { name: 'Import', exact: true }).isDisabled()).toBe(true);
    await shot(page, '03-import-errors');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    // Nothing reached the job.
    expect(await rows().count()).toBe(2);
  });

  it('saves a 13-cheque voucher, finds it in the register, and prints it as two A4 sheets from both', async () => {
    await openJob({ voucherNo: 'PV-13', customer: 'Thirteen Tenants', chequeCount: 13, propertyRef: 'Marina Tower' });
    const page = desk.page;
    await page.getByRole('button', { name: 'Payment Voucher', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Payment Voucher' });
    await dialog.waitFor();
    const sheets = dialog.locator('[data-slot="voucher-sheet"]');
    expect(await sheets.count()).toBe(2);
    expect(await sheets.nth(1).locator('[data-slot="voucher-continuation"]').textContent()).toBe('Voucher Continuation');
    await shot(page, '04-voucher-dialog');

    const fromDialog = await printToPdf(() => dialog.getByRole('button', { name: 'Print', exact: true }).click());
    const print = desk.bridge.printed().at(-1)!;
    expect(print.command).toBe('print_current_webview');
    expect(print.args).toEqual({});
    expect(print.deck).toMatchObject({ pages: 2, pageRule: null });
    const a4 = (sheet: { widthMm: number; heightMm: number }) => [Math.round(sheet.widthMm), Math.round(sheet.heightMm)];
    expect(pdfSheets(fromDialog).map(a4)).toEqual([
      [210, 297],
      [210, 297],
    ]);
    await writeFile(join(shots, '05-voucher-13-cheques.pdf'), fromDialog);

    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.getByText('Payment voucher saved.').waitFor();
    await dialog.getByRole('button', { name: 'Close' }).last().click();
    await dialog.waitFor({ state: 'detached' });

    await navigate('Saved Payment Vouchers');
    const saved = page.locator('[data-saved-voucher]').filter({ hasText: 'PV-13 / Thirteen Tenants' });
    await saved.waitFor();
    expect(await saved.locator('[data-slot="saved-voucher-meta"]').textContent()).toContain('13 cheques');
    expect(await saved.locator('[data-slot="saved-voucher-total"]').textContent()).toBe('AED 13,000.00');
    expect(await saved.locator('[data-slot="saved-voucher-bank"]').textContent()).toBe(`${office.bank.name} / ${office.template.name}`);
    await shot(page, '06-register');
    await saved.click();
    const opened = page.getByRole('dialog', { name: 'PV-13' });
    await opened.waitFor();
    expect(await opened.locator('[data-slot="voucher-sheet"]').count()).toBe(2);
    await shot(page, '07-register-voucher');
    const fromRegister = await printToPdf(() => opened.getByRole('button', { name: 'Print', exact: true }).click());
    expect(desk.bridge.printed().at(-1)!.deck).toMatchObject({ pages: 2 });
    expect(pdfSheets(fromRegister).map(a4)).toEqual([
      [210, 297],
      [210, 297],
    ]);
    await opened.getByRole('button', { name: 'Close' }).last().click();
  });

  it.each([
    [12, 1],
    [13, 2],
    [32, 3],
    [33, 3],
    [52, 4],
  ])('a voucher of %i cheques prints one A4 page for each of its %i sheets', async (count, sheets) => {
    await openJob({ voucherNo: `PAGES-${count}`, customer: 'Marina Tower Owners', chequeCount: count, propertyRef: 'Marina Tower', unit: 'A-102' });
    const page = desk.page;
    await page.getByRole('button', { name: 'Payment Voucher', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Payment Voucher' });
    await dialog.waitFor();
    const pdf = await printToPdf(() => dialog.getByRole('button', { name: 'Print', exact: true }).click());
    expect(desk.bridge.printed().at(-1)!.deck!.pages).toBe(sheets);
    expect(pdfSheets(pdf)).toHaveLength(sheets);
    if (count === 52) await writeFile(join(shots, '05b-voucher-52-cheques.pdf'), pdf);
    await dialog.getByRole('button', { name: 'Close' }).last().click();
    await dialog.waitFor({ state: 'detached' });
  });

  it('prints the backside on N sheets of the template’s size with nothing but the text', async () => {
    await openJob({ voucherNo: 'BACK-3', chequeCount: 3, template: letterTemplate, propertyRef: 'Marina Tower', unit: 'A-102' });
    const page = desk.page;
    await page.getByRole('button', { name: 'Print Backside' }).click();
    await page.getByRole('heading', { name: 'Print Backside' }).waitFor();
    expect(await page.getByLabel('Text', { exact: true }).inputValue()).toBe('Property Reference: Marina Tower; Contract No: BACK-3; Unit Reference: A-102');
    expect(await page.getByLabel('Number of cheques').inputValue()).toBe('3');
    await page.getByText('3 backside pages will be sent to print.').waitFor();
    await expect.poll(() => page.getByRole('button', { name: 'Print', exact: true }).isEnabled()).toBe(true);
    await shot(page, '08-backside-screen');

    const pdf = await printToPdf(() => page.getByRole('button', { name: 'Print', exact: true }).click());
    expect(desk.bridge.printed().at(-1)!.args).toEqual({ pageWidthMm: SHEET_MM.width, pageHeightMm: SHEET_MM.height });
    const sheets = pdfSheets(pdf);
    expect(sheets).toHaveLength(3);
    for (const sheet of sheets) {
      expect(sheet.widthMm).toBeCloseTo(SHEET_MM.width, 0);
      expect(sheet.heightMm).toBeCloseTo(SHEET_MM.height, 0);
    }
    await writeFile(join(shots, '09-backside.pdf'), pdf);

    // The text box lies at 12 % / 34 % of the cheque, 76 % × 22 % of it, the
    // text a further 8 % of the box's width in from each side.
    const inner = {
      left: CHEQUE_MM.left + CHEQUE_MM.width * (0.12 + 0.76 * 0.08),
      right: CHEQUE_MM.left + CHEQUE_MM.width * (0.88 - 0.76 * 0.08),
      top: CHEQUE_MM.top + CHEQUE_MM.height * 0.34,
      bottom: CHEQUE_MM.top + CHEQUE_MM.height * 0.56,
    };
    for (let n = 1; n <= 3; n += 1) {
      const raster = rasterSheet(pdf, n);
      // Anything not quite white: the frame, the box, its dashes or handles would show here.
      const marks = inkBox(raster, 250)!;
      expect(marks).not.toBeNull();
      expect(marks.left).toBeGreaterThanOrEqual(inner.left - 0.5);
      expect(marks.right).toBeLessThanOrEqual(inner.right + 0.5);
      expect(marks.top).toBeGreaterThanOrEqual(inner.top - 0.5);
      expect(marks.bottom).toBeLessThanOrEqual(inner.bottom + 0.5);
      // And the text itself is there in dark ink.
      expect(inkBox(raster, 160)).not.toBeNull();
    }
    await page.getByRole('button', { name: 'Back' }).click();
    await page.getByRole('button', { name: 'Print Backside' }).waitFor();
  });
});
