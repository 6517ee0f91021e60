// Cheque jobs in Chromium against a real Private host: a job composed,
// edited, printed one cheque and all at once, saved, reopened from the saved
// list, searched, filtered and deleted, and a job of 500 cheques.

import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect } from 'vitest';
import { hostRunnerAvailable, scenarioSteps, startHarness, type Harness, type Workstation } from '../harness';
import { buildAppPage, screenshotDir } from '../app/appPage';
import { HOST_DEVICE_ID, jobRecord, listJobsOnHost, openOfficeDesk, PAYEES, saveJobOnHost, setUpOffice, type OfficeFixture } from './jobFixtures';

let harness: Harness;
let desk: Workstation;
let office: OfficeFixture;

const shots = join(screenshotDir, 'jobs');
const shot = (page: Page, name: string) => page.screenshot({ path: join(shots, `${name}.png`) });

async function navigate(label: string) {
  await desk.page.getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: label }).click();
}

const rows = () => desk.page.locator('tr[data-cheque-row]');
const row = (number: number) => desk.page.locator(`tr[data-cheque-number="${number}"]`);

/** A stored job with the values the page would save. */
const storedJob = (changes: Record<string, unknown>) => jobRecord(office, changes);

async function choose(label: string, option: string) {
  await desk.page.getByRole('combobox', { name: label, exact: true }).click();
  await desk.page.getByRole('option', { name: option, exact: true }).click();
}

describe.skipIf(!hostRunnerAvailable())('cheque jobs on a real Private host', () => {
  beforeAll(async () => {
    await mkdir(shots, { recursive: true });
    const pageDir = await buildAppPage();
    harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false } });
    office = await setUpOffice(harness);
    desk = await openOfficeDesk(harness);
  });

  afterAll(async () => {
    await harness?.close();
  });

  const step = scenarioSteps();

  step('a saved job opens from Saved Jobs with the back label "Saved Jobs"', async () => {
    await saveJobOnHost(harness, storedJob({ payee: 'Opening Payee', voucherNo: 'V-100', amount: '500.00' }));
    await navigate('Saved Cheque Jobs');
    const card = desk.page.locator('article[data-saved-job]').filter({ hasText: 'Opening Payee' });
    await card.waitFor();
    await shot(desk.page, '01-saved-jobs');
    await card.getByRole('button', { name: 'View' }).click();
    await desk.page.getByRole('button', { name: 'Saved Jobs' }).waitFor();
    expect(await desk.page.getByRole('heading', { level: 1 }).textContent()).toBe(office.template.name);
    expect(await rows().count()).toBe(1);
    expect(await desk.page.locator('#pay-to').textContent()).toContain('Opening Payee');
    await shot(desk.page, '02-opened-job');
  });

  step('composes a new 12-cheque split job on a bank’s template', async () => {
    const page = desk.page;
    await page.getByRole('button', { name: 'Saved Jobs' }).click();
    await page.getByRole('heading', { name: 'Saved Cheque Jobs' }).waitFor();
    await navigate('Print Cheques');
    await page.getByRole('list', { name: 'Banks' }).getByRole('button', { name: office.bank.name }).click();
    await page.getByRole('list', { name: 'Cheque templates' }).locator('[data-slot="template-card"] > button').first().click();
    await page.getByRole('button', { name: 'Templates' }).waitFor();
    expect(await page.locator('#pay-to').textContent()).toBe('Select payee');
    await page.locator('#pay-to').click();
    await page.getByPlaceholder('Search payees...').fill('dubai  ELECTRICITY');
    await page.getByRole('option', { name: PAYEES[0] }).click();
    await page.locator('#amount').fill('');
    await page.locator('#amount').pressSequentially('120000');
    expect(await page.locator('#amount').inputValue()).toBe('120,000');
    await page.getByRole('radio', { name: 'Split' }).click();
    await page.locator('#cheque-count').fill('12');
    await page.locator('#cheque-count').blur();
    await page.locator('#voucher-no').fill('V-200');
    await page.locator('#starting-date').click();
    const typedDate = page.locator('#preview-date-picker-popover').getByPlaceholder('DD/MM/YYYY');
    await typedDate.fill('01/04/2026');
    await typedDate.press('Enter');
    await expect.poll(() => rows().count()).toBe(12);
    expect(await row(1).getByRole('textbox', { name: 'Amount of cheque 1' }).inputValue()).toBe('10,000.00');
    expect(await row(12).locator('[data-slot="amount-words"]').textContent()).toBe('Ten Thousand Only');
    expect(await row(2).getByRole('button', { name: 'Date of cheque 2' }).textContent()).toBe('01/05/2026');
    await shot(page, '03-composed-12-split');
  });

  step('edits one cheque’s payee and amount; the others follow the job', async () => {
    const page = desk.page;
    await row(3).getByRole('combobox', { name: 'Payee of cheque 3' }).click();
    await page.getByRole('option', { name: PAYEES[1] }).click();
    const amount = row(3).getByRole('textbox', { name: 'Amount of cheque 3' });
    await amount.fill('');
    await amount.pressSequentially('7500.5');
    expect(await amount.inputValue()).toBe('7,500.5');
    expect(await row(3).locator('[data-slot="amount-words"]').textContent()).toBe('Seven Thousand Five Hundred Dirhams and Fifty Fils Only');
    expect(await row(3).getByRole('combobox', { name: 'Payee of cheque 3' }).textContent()).toBe(PAYEES[1]);
    expect(await row(4).getByRole('combobox', { name: 'Payee of cheque 4' }).textContent()).toBe(PAYEES[0]);
    await row(3).getByRole('button', { name: 'View cheque 3' }).click();
    await page.locator('tr[data-cheque-preview-row="split-2"] [data-slot="scaled-cheque-preview"]').waitFor();
    await shot(page, '04-edited-cheque-3-preview');
    await row(3).getByRole('button', { name: 'Hide cheque 3' }).click();
  });

  step('prints one cheque: one page on the template’s sheet', async () => {
    const before = desk.bridge.printed().length;
    await row(3).getByRole('button', { name: 'Print cheque 3' }).click();
    await expect.poll(() => desk.bridge.printed().length).toBe(before + 1);
    const print = desk.bridge.printed().at(-1)!;
    expect(print.command).toBe('print_current_webview');
    expect(print.args).toEqual({ pageWidthMm: 210, pageHeightMm: 297 });
    expect(print.deck).toMatchObject({ pages: 1, chequeIds: ['split-2'], pageRule: '@page { size: 210mm 297mm; margin: 0; }' });
    // The cheque deck goes; the voucher dialog's own deck stays, inactive.
    await expect.poll(() => desk.page.locator('.print-deck[data-print-deck-root="true"]').count()).toBe(0);
    // Printing does not mark the cheque printed; the user ticks the mark.
    expect(await row(3).getByRole('checkbox', { name: 'Cheque 3 printed' }).getAttribute('data-state')).toBe('unchecked');
  });

  step('Print All saves the job, prints every cheque, then leaves a new job', async () => {
    const page = desk.page;
    const before = desk.bridge.printed().length;
    await page.getByRole('button', { name: 'Print All' }).click();
    await expect.poll(() => desk.bridge.printed().length).toBe(before + 1);
    // The save shows no message of its own.
    expect(await page.locator('[data-sonner-toast]').count()).toBe(0);
    const print = desk.bridge.printed().at(-1)!;
    expect(print.deck?.pages).toBe(12);
    expect(print.deck?.chequeIds).toEqual(Array.from({ length: 12 }, (_, i) => `split-${i}`));
    // A new job: saved as a record of its own; the job opened first is as it was.
    const stored = (await listJobsOnHost(harness, '?search=V-200')).jobs;
    expect(stored).toHaveLength(1);
    expect(stored[0]).toMatchObject({ payee: PAYEES[0], mode: 'split', chequeCount: 12, amount: '120,000', startDate: '01/04/2026' });
    expect((await listJobsOnHost(harness, '?search=V-100')).jobs[0]).toMatchObject({ payee: 'Opening Payee', chequeCount: 1 });
    expect((stored[0]!.chequeOverrides as Record<string, { payee: string; amount: string }>)['split-2']).toMatchObject({
      payee: PAYEES[1],
      amount: '7,500.5',
    });
    await expect.poll(() => rows().count()).toBe(1);
    expect(await page.locator('#pay-to').textContent()).toBe('Select payee');
    expect(await page.locator('#amount').inputValue()).toBe('');
    await shot(page, '05-after-print-all');
  });

  step('"Edit Template" lays an override over the template, and Reset takes it away', async () => {
    const page = desk.page;
    const stored = async () =>
      ((await harness.host!.request('GET', `/api/app/template-overrides?templateId=${office.template.id}`, { deviceId: HOST_DEVICE_ID })).json as {
        override: { fontSize: number } | null;
      }).override;
    await page.getByRole('button', { name: 'Edit Template' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('heading', { name: 'Edit cheque template' }).waitFor();
    await dialog.getByRole('button', { name: 'Increase default font size' }).click();
    await shot(page, '05b-override-editor');
    await dialog.getByRole('button', { name: 'Apply' }).click();
    await expect.poll(async () => (await stored())?.fontSize).toBe(13);
    await page.getByRole('button', { name: 'Edit Template' }).click();
    await dialog.getByText('13 pt').first().waitFor();
    await dialog.getByRole('button', { name: 'Reset' }).click();
    await expect.poll(stored).toBeNull();
  });

  step('searches and filters the saved list', async () => {
    // With the two jobs saved above, 13 in all.
    for (let i = 1; i <= 11; i += 1) {
      await saveJobOnHost(harness, storedJob({ payee: `Tenant ${String(i).padStart(2, '0')}`, voucherNo: `C-${i}`, customer: i % 2 ? 'Odd Holdings' : 'Even Estates' }));
    }
    await navigate('Saved Cheque Jobs');
    const page = desk.page;
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 1-10 of 13');
    await page.getByLabel('Search saved cheque jobs').fill('odd holdings');
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 1-6 of 6');
    await shot(page, '06-saved-search');
    await page.getByLabel('Search saved cheque jobs').fill('no such tenant');
    await page.getByText('No cheque jobs match these filters').waitFor();
    await page.getByRole('button', { name: 'Clear filters' }).click();
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 1-10 of 13');
    await choose('Bank', office.bank.name);
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 1-10 of 13');
    expect(await page.getByRole('button', { name: 'Reset' }).isEnabled()).toBe(true);
    await page.getByRole('button', { name: 'Reset' }).click();

    // Created today (the host dates by UTC, as this machine's clock runs).
    const day = (offset: number) => {
      const date = new Date();
      date.setDate(date.getDate() + offset);
      return date;
    };
    const pick = (date: Date) => page.locator(`[data-day="${date.toLocaleDateString('en-US')}"]`).first().click();
    // One click picks a range of that day alone.
    await page.getByRole('button', { name: 'Search by date' }).click();
    await pick(day(0));
    await page.keyboard.press('Escape');
    const label = day(0).toLocaleDateString('en-US', { month: 'short', day: '2-digit', year: 'numeric' });
    await page.getByRole('button', { name: `${label} - ${label}` }).waitFor();
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 1-10 of 13');
    await shot(page, '06b-saved-date-range');
    await page.getByRole('button', { name: 'Reset' }).click();
    // Yesterday alone: no job was created then.
    await page.getByRole('button', { name: 'Search by date' }).click();
    await pick(day(-1));
    await page.keyboard.press('Escape');
    await page.getByText('No cheque jobs match these filters').waitFor();
    await page.getByRole('button', { name: 'Clear filters' }).click();
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 1-10 of 13');
  });

  step('deleting the only job on the last page steps back a page', async () => {
    const page = desk.page;
    await page.getByRole('button', { name: 'Next' }).click();
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 11-13 of 13');
    await choose('Page size', '50 / page');
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 1-13 of 13');
    await choose('Page size', '10 / page');
    await page.getByRole('button', { name: 'Next' }).click();
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 11-13 of 13');
    const cards = page.locator('article[data-saved-job]');
    for (const left of ['Showing 11-12 of 12', 'Showing 11-11 of 11']) {
      await cards.first().getByRole('button', { name: /^Delete / }).click();
      await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click();
      await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe(left);
    }
    await cards.first().getByRole('button', { name: /^Delete / }).click();
    const dialog = page.getByRole('alertdialog');
    expect(await dialog.textContent()).toMatch(/This will permanently remove .* from saved cheque jobs\./);
    await shot(page, '07-delete-confirmation');
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => page.getByTestId('saved-jobs-range').textContent()).toBe('Showing 1-10 of 10');
    expect(await page.getByText('Page 1 of 1').count()).toBe(1);
  });

  step('a job of 500 cheques opens, scrolls and takes edits', async () => {
    await saveJobOnHost(harness, storedJob({ payee: 'Five Hundred Tenants', amount: '1,000.00', chequeCount: 500, voucherNo: 'BIG-500' }));
    const page = desk.page;
    await page.getByLabel('Search saved cheque jobs').fill('BIG-500');
    const card = page.locator('article[data-saved-job]').filter({ hasText: 'Five Hundred Tenants' });
    await card.getByRole('button', { name: 'View' }).click();
    await row(1).waitFor();
    const drawn = await rows().count();
    expect(drawn).toBeGreaterThan(5);
    expect(drawn).toBeLessThan(100);
    await page.locator('main.app-scroll-region').evaluate((main) => main.scrollTo(0, main.scrollHeight));
    await row(500).waitFor();
    await shot(page, '08-500-cheques-bottom');
    const amount = row(500).getByRole('textbox', { name: 'Amount of cheque 500' });
    await amount.fill('');
    await amount.pressSequentially('2500');
    expect(await row(500).locator('[data-slot="amount-words"]').textContent()).toBe('Two Thousand Five Hundred Only');
    expect(await row(499).getByRole('textbox', { name: 'Amount of cheque 499' }).inputValue()).toBe('1,000.00');
  });
});
