// Templates & Banks and the print flow's pickers in Chromium against a real
// Private host, starting from an office without any catalog: the first
// bank, its logo and clean-up, deletes behind the safety password, and a
// catalog bank that shows up once the user files a template under it.

import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect } from 'vitest';
import { hostRunnerAvailable, makePng, scenarioSteps, startHarness, type Harness, type Workstation } from '../harness';
import { buildAppPage, screenshotDir } from '../app/appPage';
import { HOST_DEVICE_ID, OfficeHost, registration } from './officeHost';

const PASSWORD = 'harbour-vault-7';

let harness: Harness;
let desk: Workstation;
let office: OfficeHost;

const page = (): Page => desk.page;
const shot = (name: string) => page().screenshot({ path: join(screenshotDir, `banks-${name}.png`) });

async function navigate(label: string) {
  await page().getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: label }).click();
}

async function openTemplatesAndBanks() {
  await navigate('Templates & Banks');
  await page().getByRole('heading', { name: 'Templates & Banks' }).waitFor();
}

const dialog = () => page().getByRole('dialog');
const confirmation = () => page().getByRole('alertdialog');

async function chooseLogo(png: Buffer): Promise<string> {
  const preview = dialog().getByAltText('Bank logo preview');
  const before = (await preview.count()) === 0 ? null : await preview.getAttribute('src');
  await page().setInputFiles('#bank-logo', { name: 'logo.png', mimeType: 'image/png', buffer: png });
  await expect.poll(async () => ((await preview.count()) === 0 ? null : preview.getAttribute('src'))).not.toBe(before);
  await expect.poll(() => dialog().getByRole('button', { name: 'Replace logo' }).isEnabled()).toBe(true);
  return (await preview.getAttribute('src'))!;
}

/** Starts the page afresh, so the start-up probe stores the host's current account record. */
async function reopen() {
  await desk.open('/');
  await page().getByTestId('app-shell').waitFor();
}

/** "Delete <bank>", the confirmation's text, no password asked, "Delete": the bank is gone on the host. */
async function deleteBankUnasked(name: string, text: string) {
  await page().getByRole('button', { name: `Delete ${name}` }).click();
  await confirmation().getByText(text).waitFor();
  expect(await confirmation().getByLabel('Safety password').count()).toBe(0);
  await confirmation().getByRole('button', { name: 'Delete' }).click();
  await confirmation().waitFor({ state: 'detached' });
  expect(await office.bankNamed(name)).toBeUndefined();
}

describe.skipIf(!hostRunnerAvailable())('templates and banks on a real Private host', () => {
  beforeAll(async () => {
    await mkdir(screenshotDir, { recursive: true });
    const pageDir = await buildAppPage();
    harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false } });
    office = new OfficeHost(harness.host!);
    await harness.host!.provision(registration);
    desk = await harness.workstation({ machineId: HOST_DEVICE_ID, deviceName: 'FRONT-DESK' });
    await page().setViewportSize({ width: 1280, height: 860 });
    await desk.open('/');
    await desk.setStorage({
      'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'private', apiBaseUrl: harness.host!.localUrl, lanSharing: false }),
      'tallyquiverpro.registration': JSON.stringify(registration),
    });
    await reopen();
  });

  afterAll(async () => {
    await harness?.close();
  });

  const step = scenarioSteps();

  step('an empty office: printing and Templates & Banks both lead to adding a bank', async () => {
    await page().getByText('No banks found.').waitFor();
    expect(await page().getByRole('button', { name: 'Add bank' }).count()).toBe(1);
    await shot('print-no-banks');
    await openTemplatesAndBanks();
    await page().getByText('No custom banks or templates yet').waitFor();
    await page().getByText('No banks available yet. Add a bank to start saving cheque templates.').waitFor();
    expect(await page().getByRole('button', { name: 'Add cheque template' }).isDisabled()).toBe(true);
    await shot('empty-office');
  });

  step('the first bank is added with its logo and leads on to its templates', async () => {
    await page().getByRole('button', { name: 'Add bank' }).last().click();
    await dialog().getByRole('heading', { name: 'Add bank' }).waitFor();
    await page().getByLabel('Bank name').fill('  Harbour   Trust Bank ');
    const logoUrl = await chooseLogo(makePng(160, 90, [10, 51, 87]));
    await dialog().getByText('Logo ready').waitFor();
    await shot('add-bank-dialog');
    await dialog().getByRole('button', { name: 'Save bank' }).click();
    await page().getByRole('heading', { name: 'Harbour Trust Bank' }).waitFor();
    await page().getByText('No cheque templates.').waitFor();
    await shot('first-bank-templates');

    const bank = await office.bankNamed('Harbour Trust Bank');
    expect(bank).toMatchObject({ source: 'user', isUserBank: true, logoUrl, templateCount: 0, customTemplateCount: 0 });
    expect(String(bank!.logoKey)).not.toBe('');
    expect(await office.serves(logoUrl)).toBe(true);

    // "Add template" opens the editor page for this bank; back returns here.
    await page().getByRole('button', { name: 'Add template' }).last().click();
    await page().getByRole('heading', { name: 'Create cheque template' }).waitFor();
    await page().getByRole('button', { name: 'Back' }).click();
    await page().getByRole('heading', { name: 'Harbour Trust Bank' }).waitFor();
    await page().getByRole('button', { name: 'Banks' }).click();
    await page().getByRole('button', { name: 'Edit Harbour Trust Bank' }).waitFor();
    await shot('bank-list-first-bank');
  });

  step('editing keeps the stored logo, cleans up the uploads it did not keep, and replaces it on save', async () => {
    const stored = (await office.bankNamed('Harbour Trust Bank'))!;
    const storedLogo = String(stored.logoUrl);

    // Renamed, logo untouched: the stored URL and no key go back.
    await page().getByRole('button', { name: 'Edit Harbour Trust Bank' }).click();
    await dialog().getByRole('heading', { name: 'Edit bank' }).waitFor();
    expect(await dialog().getByAltText('Bank logo preview').getAttribute('src')).toBe(storedLogo);
    await page().getByLabel('Bank name').fill('Harbour Trust');
    await dialog().getByRole('button', { name: 'Save changes' }).click();
    await dialog().waitFor({ state: 'detached' });
    expect(await office.bankNamed('Harbour Trust')).toMatchObject({ logoUrl: storedLogo, logoKey: null });

    // Two uploads, then closed: both go, the stored logo stays.
    await page().getByRole('button', { name: 'Edit Harbour Trust' }).click();
    const first = await chooseLogo(makePng(120, 60, [200, 30, 30]));
    const second = await chooseLogo(makePng(120, 60, [30, 160, 60]));
    await expect.poll(() => office.serves(first)).toBe(false);
    expect(await office.serves(second)).toBe(true);
    await dialog().getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => office.serves(second)).toBe(false);
    expect(await office.serves(storedLogo)).toBe(true);
    expect((await office.bankNamed('Harbour Trust'))!.logoUrl).toBe(storedLogo);

    // Replaced and undone: the upload goes, the stored logo shows again.
    await page().getByRole('button', { name: 'Edit Harbour Trust' }).click();
    const undone = await chooseLogo(makePng(100, 50, [120, 120, 0]));
    await dialog().getByRole('button', { name: 'Undo replace' }).click();
    expect(await dialog().getByAltText('Bank logo preview').getAttribute('src')).toBe(storedLogo);
    await expect.poll(() => office.serves(undone)).toBe(false);

    // Replaced and saved: the new logo and its key are the bank's.
    const replaced = await chooseLogo(makePng(160, 90, [0, 110, 140]));
    await dialog().getByRole('button', { name: 'Save changes' }).click();
    await dialog().waitFor({ state: 'detached' });
    const saved = (await office.bankNamed('Harbour Trust'))!;
    expect(saved.logoUrl).toBe(replaced);
    expect(String(saved.logoUrl)).toContain(String(saved.logoKey));
    expect(await office.serves(replaced)).toBe(true);
    const card = page().getByRole('list', { name: 'Your banks' }).getByRole('listitem').filter({ hasText: 'Harbour Trust' });
    await expect.poll(() => card.getByRole('img', { name: 'Harbour Trust' }).getAttribute('src')).toBe(replaced);
    await shot('bank-logo-replaced');
  });

  step('a bank without templates is deleted without any password', async () => {
    await office.setSafetyPassword(true, PASSWORD);
    await reopen();
    await openTemplatesAndBanks();
    await page().getByRole('button', { name: 'Add bank' }).first().click();
    await page().getByLabel('Bank name').fill('Gulf Cooperative Bank');
    await dialog().getByRole('button', { name: 'Save bank' }).click();
    await dialog().waitFor({ state: 'detached' });
    await deleteBankUnasked('Gulf Cooperative Bank', 'This will remove Gulf Cooperative Bank from your banks list.');
    expect(await page().getByRole('button', { name: 'Delete Gulf Cooperative Bank' }).count()).toBe(0);
  });

  step('a template is deleted with the password retry: the host refuses, the input comes, the right password goes through', async () => {
    // The host holds a verifier, but the account record does not say so.
    await office.setSafetyPassword(false, PASSWORD);
    const bank = (await office.bankNamed('Harbour Trust'))!;
    await office.addTemplate(String(bank.id), 'Harbour Current Account', { widthMm: 203.2, heightMm: 88.96 }, { safetyPassword: PASSWORD });
    await office.addTemplate(String(bank.id), 'Harbour Payroll', { widthMm: 175, heightMm: 80 }, { safetyPassword: PASSWORD });
    await reopen();
    await openTemplatesAndBanks();
    const card = page().getByRole('list', { name: 'Your banks' }).getByRole('listitem').filter({ hasText: 'Harbour Trust' });
    await expect.poll(() => card.getByLabel('2 of your templates').count()).toBe(1);
    await card.getByRole('button', { name: /Harbour Trust/ }).first().click();
    await page().getByText('203.2 × 89.0 mm').waitFor();
    await shot('bank-templates');

    const item = page().getByRole('list', { name: 'Cheque templates' }).getByRole('listitem').filter({ hasText: 'Harbour Payroll' });
    await item.getByRole('button', { name: 'Delete template' }).click();
    await confirmation().getByText('This will remove Harbour Payroll from your template list.').waitFor();
    expect(await confirmation().getByLabel('Safety password').count()).toBe(0);
    await confirmation().getByRole('button', { name: 'Delete' }).click();
    await confirmation().getByText('The safety password is incorrect.').waitFor();
    const input = confirmation().getByLabel('Safety password');
    expect(await confirmation().getByRole('button', { name: 'Delete' }).isDisabled()).toBe(true);
    await input.fill('not-it');
    await confirmation().getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => confirmation().getByRole('button', { name: 'Delete' }).isEnabled()).toBe(true);
    await confirmation().getByText('The safety password is incorrect.').waitFor();
    await shot('delete-template-password');
    await input.fill(PASSWORD);
    await confirmation().getByRole('button', { name: 'Delete' }).click();
    await confirmation().waitFor({ state: 'detached' });
    expect((await office.templates(String(bank.id))).map((t) => t.name)).toEqual(['Harbour Current Account']);
    expect(await page().getByText('Harbour Payroll').count()).toBe(0);
  });

  step('a delete confirmation says how many saved jobs and chequebooks use the template or bank, as the host counts them', async () => {
    const bank = (await office.bankNamed('Harbour Trust'))!;
    const [template] = await office.templates(String(bank.id));
    const other = await office.addTemplate(String(bank.id), 'Harbour Dividends', { widthMm: 200, heightMm: 90 }, { safetyPassword: PASSWORD });
    // Jobs hold their own copies of the bank and the template, as the job page saves them.
    for (const [copy, voucherNo] of [[template, 'PV-1'], [template, 'PV-2'], [other, 'PV-3']] as const) {
      await office.call('POST', '/api/app/cheque-jobs', { bank, template: copy, voucherNo, payee: 'Ann', cheques: [] });
    }
    await office.call('POST', '/api/app/chequebooks', { bankId: bank.id, templateId: template!.id, accountNumber: '0012-1' });
    await reopen();
    await openTemplatesAndBanks();
    await page().getByRole('list', { name: 'Your banks' }).getByRole('listitem').filter({ hasText: 'Harbour Trust' })
      .getByRole('button', { name: /Harbour Trust/ }).first().click();
    const item = page().getByRole('list', { name: 'Cheque templates' }).getByRole('listitem').filter({ hasText: 'Harbour Current Account' });
    await item.getByRole('button', { name: 'Delete template' }).click();
    await confirmation()
      .getByText(
        '2 saved cheque jobs use it: each keeps its own copy of the template and still opens and prints as saved. ' +
          '1 chequebook uses it: it stays, marked "Template missing", and writes no cheques until you choose another template for it.',
      )
      .waitFor();
    await shot('delete-template-uses');
    await confirmation().getByRole('button', { name: 'Cancel' }).click();
    await confirmation().waitFor({ state: 'detached' });

    await page().getByRole('button', { name: 'Banks' }).click();
    await page().getByRole('button', { name: 'Delete Harbour Trust' }).click();
    await confirmation()
      .getByText(
        '3 saved cheque jobs use it: each keeps its own copy of the bank and the template and still opens and prints as saved. ' +
          '1 chequebook uses it: it stays, marked "Template missing", and writes no cheques until you choose another bank and template for it.',
      )
      .waitFor();
    await confirmation().getByRole('button', { name: 'Cancel' }).click();
    await confirmation().waitFor({ state: 'detached' });
    // Leaves the bank with one template, as the next step expects.
    await office.call('DELETE', '/api/app/cheque-templates', { templateId: other.id, safetyPassword: PASSWORD });
  });

  step('a bank with templates asks for the password when the account requires one, and goes with its templates', async () => {
    await office.setSafetyPassword(true, PASSWORD);
    await reopen();
    await openTemplatesAndBanks();
    await page().getByRole('button', { name: 'Delete Harbour Trust' }).click();
    await confirmation().getByText('This will remove Harbour Trust and its 1 cheque template from your banks list.').waitFor();
    const input = confirmation().getByLabel('Safety password');
    await input.waitFor();
    await input.fill('wrong password');
    await confirmation().getByRole('button', { name: 'Delete' }).click();
    await confirmation().getByText('The safety password is incorrect.').waitFor();
    await shot('delete-bank-password');
    expect(await office.bankNamed('Harbour Trust')).toBeDefined();
    await input.fill(PASSWORD);
    await confirmation().getByRole('button', { name: 'Delete' }).click();
    await confirmation().waitFor({ state: 'detached' });
    expect(await office.bankNamed('Harbour Trust')).toBeUndefined();
    await page().getByText('No custom banks or templates yet').waitFor();
  });

  step('without a required password a bank with templates goes at once, templates and all', async () => {
    await office.setSafetyPassword(false, null);
    const bank = (await office.call('POST', '/api/app/banks', { name: 'Desert Bank', logoUrl: null, logoKey: null })) as {
      bank: { id: string };
    };
    await office.addTemplate(bank.bank.id, 'Desert Cheque', { widthMm: 200, heightMm: 90 });
    await office.addTemplate(bank.bank.id, 'Desert Payroll', { widthMm: 160, heightMm: 70 });
    await reopen();
    await openTemplatesAndBanks();
    await deleteBankUnasked('Desert Bank', 'This will remove Desert Bank and its 2 cheque templates from your banks list.');
    expect(await office.templates(bank.bank.id)).toEqual([]);
  });

  step('a catalog bank appears in the list once a user template is filed under it, with its counts', async () => {
    const catalogBank = { id: 'cat-emirates', name: 'Emirates Catalog Bank', source: 'catalog', isUserBank: false, templateCount: 0, customTemplateCount: 0, sortOrder: 1 };
    const image = await office.upload(makePng(560, 238, [236, 228, 210]));
    const catalogTemplate = {
      id: 'cat-emirates-standard',
      bankId: 'cat-emirates',
      name: 'Emirates Standard',
      source: 'catalog',
      sortOrder: 1,
      imageUrl: image.url,
      imageKey: image.key,
      imageWidth: 560,
      imageHeight: 238,
      chequeWidthMm: 200,
      chequeHeightMm: 90,
      fontSize: 14,
      fields: [],
    };
    await harness.host!.provision(registration, { banks: [catalogBank], templates: [catalogTemplate] });
    await reopen();
    await openTemplatesAndBanks();
    await page().getByText('No custom banks or templates yet').waitFor();
    // Always there to file a template under.
    await page().getByRole('button', { name: 'Add cheque template' }).click();
    await dialog().getByRole('button', { name: 'Emirates Catalog Bank' }).waitFor();
    await dialog().getByRole('button', { name: 'Close' }).click();

    await office.addTemplate('cat-emirates', 'Emirates Own Layout', { widthMm: 160, heightMm: 70 });
    await reopen();
    await openTemplatesAndBanks();
    const card = page().getByRole('list', { name: 'Your banks' }).getByRole('listitem').filter({ hasText: 'Emirates Catalog Bank' });
    await card.getByLabel('1 of your templates').waitFor();
    expect(await card.getByRole('button', { name: 'Edit Emirates Catalog Bank' }).count()).toBe(0);
    expect(await card.getByRole('button', { name: 'Delete Emirates Catalog Bank' }).count()).toBe(0);
    await shot('catalog-bank-listed');
    await card.getByRole('button', { name: /Emirates Catalog Bank/ }).click();
    await page().getByText('Emirates Own Layout').waitFor();
    expect(await page().getByText('Emirates Standard').count()).toBe(0);
    expect(await page().getByRole('button', { name: 'Delete template' }).count()).toBe(1);
  });

  step('printing: the bank picker shows every bank with its template count; the template picker sorts and scales the cards', async () => {
    await navigate('Print Cheques');
    const banks = page().getByRole('list', { name: 'Banks' });
    const card = banks.getByRole('listitem').filter({ hasText: 'Emirates Catalog Bank' });
    await card.getByLabel('2 templates').waitFor();
    await shot('bank-picker');
    await card.getByRole('button').click();
    const templates = page().getByRole('list', { name: 'Cheque templates' });
    await templates.getByRole('img', { name: 'Emirates Standard' }).waitFor();
    const names = async () => (await templates.getByRole('listitem').allTextContents()).map((text) => text.split(/\d/)[0]);
    // Catalog order first, then the user's own (saved without a sort order).
    expect(await names()).toEqual(['Emirates Standard', 'Emirates Own Layout']);
    const widths = await templates.getByRole('listitem').evaluateAll((items) => items.map((item) => Math.round(item.getBoundingClientRect().width)));
    expect(widths).toEqual([360, 288]);
    await page().getByRole('combobox', { name: 'Sort templates' }).click();
    await page().getByRole('option', { name: 'Small to large' }).click();
    await expect.poll(names).toEqual(['Emirates Own Layout', 'Emirates Standard']);
    await shot('template-picker');
    await templates.getByRole('button', { name: 'View Emirates Standard full screen' }).click();
    await dialog().getByText('Cheque size: 200 × 90 mm').waitFor();
    await dialog().getByRole('button', { name: 'Close' }).click();
  });
});
