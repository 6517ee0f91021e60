// The GENERAL flow in Chromium against a real Private host: the payees
// directory adds, renames (a name in use refused) and removes payees; a
// chequebook of 100001–100050 is created, three cheques are issued from it
// with their payment details (one set read from a spreadsheet), one is
// printed on the template's sheet, the registers find them by search, date
// and status, a reopened cheque keeps its number and its creation time, and
// a chequebook whose bank is deleted shows "Template missing".

import { mkdir, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { utils, write } from '@e965/xlsx';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect } from 'vitest';
import { hostRunnerAvailable, scenarioSteps, startHarness, type Harness, type Workstation } from '../harness';
import { buildAppPage, screenshotDir } from '../app/appPage';
import { PAYEES } from '../jobs/jobFixtures';
import type { OfficeFixture } from '../jobs/jobFixtures';
import { pdfSheets, printToPdf } from '../vouchers/pdfSheets';
import { hostJson, navigate, openSignedIn, setUpGeneralOffice } from './generalOffice';

let harness: Harness;
let desk: Workstation;
let office: OfficeFixture;

const shots = join(screenshotDir, 'general');
const shot = (page: Page, name: string) => page.screenshot({ path: join(shots, `${name}.png`), fullPage: true });

interface StoredCheque {
  id: string;
  chequeNumber: number | null;
  payee: string;
  payeeId: string | null;
  voucherNo: string;
  memo: string;
  amount: string;
  status: string;
  issueDate: string;
  createdAt: string;
  paymentDetails: Array<Record<string, string>>;
}

const storedCheques = async () =>
  ((await hostJson(harness, 'GET', '/api/app/general-cheques?pageSize=50')).cheques as StoredCheque[]);
const storedCheque = async (number: number) => (await storedCheques()).find((cheque) => cheque.chequeNumber === number)!;

const storedPayees = async () =>
  ((await hostJson(harness, 'GET', '/api/app/payees')).payees as Array<{ id: string; name: string; phone: string | null }>);

describe.skipIf(!hostRunnerAvailable())('the GENERAL flow on a real Private host', () => {
  beforeAll(async () => {
    await mkdir(shots, { recursive: true });
    const pageDir = await buildAppPage();
    harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false } });
    office = await setUpGeneralOffice(harness);
    desk = await openSignedIn(harness);
  });

  afterAll(async () => {
    await harness?.close();
  });

  describe('the payees directory', () => {
    const card = (name: string) => desk.page.locator('li[data-payee]').filter({ hasText: name });

    const step = scenarioSteps();

    step('adds a payee with its phone; a saved name in other letter case is refused before it is sent', async () => {
      const page = desk.page;
      await navigate(desk, 'Payees Directory');
      await card(PAYEES[0]).waitFor();
      await page.getByLabel('Payee name').fill('  Gulf   Stationers  ');
      await page.getByPlaceholder('Phone (optional)').fill(' +971 4 000 0000 ');
      await page.getByRole('button', { name: 'Save payee' }).click();
      await card('Gulf Stationers').waitFor();
      expect(await page.getByLabel('Payee name').inputValue()).toBe('');
      expect((await storedPayees()).find((p) => p.name === 'Gulf Stationers')).toMatchObject({ phone: '+971 4 000 0000' });

      await page.getByLabel('Payee name').fill('gulf stationers');
      await page.getByText('This payee already exists in your saved list.').waitFor();
      expect(await page.getByRole('button', { name: 'Save payee' }).isDisabled()).toBe(true);
      await shot(page, '01-payees-duplicate-note');
      await page.getByLabel('Payee name').fill('');
    });

    step('a rename to another payee’s name is refused by the host and said; a rename to a new name is stored', async () => {
      const page = desk.page;
      await card('Gulf Stationers').getByRole('button', { name: 'Edit Gulf Stationers' }).click();
      const name = page.getByPlaceholder('Payee name', { exact: true });
      await name.fill(PAYEES[1].toUpperCase());
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await page.getByRole('alert').getByText('Another payee already uses that name.').waitFor();
      expect(await name.inputValue()).toBe(PAYEES[1].toUpperCase());
      await shot(page, '02-payees-rename-refused');
      expect((await storedPayees()).filter((p) => p.name.toLowerCase() === PAYEES[1].toLowerCase())).toHaveLength(1);

      await name.fill('Gulf Stationers Trading');
      await page.getByPlaceholder('Phone (optional)', { exact: true }).last().fill('');
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await card('Gulf Stationers Trading').getByRole('button', { name: 'Edit Gulf Stationers Trading' }).waitFor();
      expect((await storedPayees()).find((p) => p.name === 'Gulf Stationers Trading')).toMatchObject({ phone: null });
    });

    step('removes a payee after its confirmation', async () => {
      const page = desk.page;
      await card('Gulf Stationers Trading').getByRole('button', { name: 'Delete Gulf Stationers Trading' }).click();
      const dialog = page.getByRole('alertdialog');
      await dialog.getByText('This will remove Gulf Stationers Trading from your saved payee list.').waitFor();
      await shot(page, '03-payees-delete-confirm');
      await dialog.getByRole('button', { name: 'Delete' }).click();
      await card('Gulf Stationers Trading').waitFor({ state: 'detached' });
      expect((await storedPayees()).map((p) => p.name).sort()).toEqual([...PAYEES].sort());
    });
  });

  describe('chequebooks, general cheques and their registers', () => {
    const chequebookCard = () => desk.page.locator('article[data-chequebook]');
    const chequeCards = () => desk.page.locator('article[data-cheque]');
    const chequeCard = (payee: string) => chequeCards().filter({ hasText: payee });

    async function pickPayee(name: string) {
      await desk.page.locator('#pay-to').click();
      await desk.page.getByRole('option', { name, exact: true }).click();
    }

    async function openChequebook() {
      await navigate(desk, 'Print Cheques');
      await chequebookCard().getByRole('button', { name: `Open ${office.template.name}` }).click();
      await desk.page.locator('[data-view="general-cheque-entry"]').waitFor();
    }

    async function typeDate(trigger: string, date: string) {
      await desk.page.getByRole('button', { name: trigger, exact: true }).click();
      const input = desk.page.locator('#preview-date-picker-popover').getByPlaceholder('DD/MM/YYYY');
      await input.fill(date);
      await input.press('Enter');
      await desk.page.locator('#preview-date-picker-popover').waitFor({ state: 'detached' });
    }

    const numberShown = () => desk.page.locator('#general-cheque-number').textContent();

    const step = scenarioSteps();

    step('with no chequebook the view is the create form; a range beyond 10,000 leaves is refused with its reason', async () => {
      const page = desk.page;
      await navigate(desk, 'Print Cheques');
      await page.getByRole('heading', { name: 'Add Chequebook' }).waitFor();
      expect(await page.getByRole('button', { name: 'Back' }).count()).toBe(0);
      await page.getByRole('button', { name: 'Bank', exact: true }).click();
      await page.getByPlaceholder('Search banks...').fill('harbour');
      await page.getByRole('option', { name: /Harbour Trust Bank/ }).click();
      await page.locator('#chequebook-account-number').fill('  0012-345678-001 ');
      await page.locator('#chequebook-start').fill('100001');
      await page.locator('#chequebook-end').fill('200001');
      await page.getByText('A chequebook holds at most 10,000 cheque leaves.').waitFor();
      await page.getByRole('button', { name: office.template.name }).click();
      const create = page.getByRole('button', { name: 'Create chequebook' });
      expect(await create.isDisabled()).toBe(true);
      await shot(page, '10-chequebook-too-many-leaves');
      await page.locator('#chequebook-end').fill('100050');
      expect(await page.locator('[data-slot="cheque-leaves"]').textContent()).toBe('50');
      await shot(page, '11-chequebook-editor');
      await create.click();
      await page.getByRole('heading', { name: 'Choose your chequebook to print cheque' }).waitFor();
      await shot(page, '12-chequebooks');
      const [stored] = (await hostJson(harness, 'GET', '/api/app/chequebooks')).chequebooks as Array<Record<string, unknown>>;
      expect(stored).toMatchObject({
        bankId: office.bank.id,
        templateId: office.template.id,
        accountNumber: '0012-345678-001',
        startingChequeNumber: 100001,
        endingChequeNumber: 100050,
        chequeLeafCount: 50,
      });
      expect(await chequebookCard().textContent()).toContain('100001-100050');
    });

    step('issues the first cheque with the first number and two typed payment details', async () => {
      const page = desk.page;
      await openChequebook();
      await expect.poll(numberShown).toBe('100001');
      await pickPayee(PAYEES[0]);
      expect(await page.locator('#general-cheque-payee-name').inputValue()).toBe(PAYEES[0]);
      await page.locator('#general-cheque-memo').fill('December utilities');
      await page.getByLabel('Doc No of row 1').fill('INV-1');
      await page.getByLabel('Amount of row 1').pressSequentially('1250.50');
      await page.getByRole('button', { name: 'Add row' }).click();
      await page.getByLabel('Doc No of row 2').fill('INV-2');
      await page.getByLabel('Amount of row 2').pressSequentially('99.5');
      expect(await page.locator('#general-cheque-amount').inputValue()).toBe('1,350.00');
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await expect.poll(async () => (await storedCheques()).length).toBe(1);
      expect(await storedCheque(100001)).toMatchObject({
        payee: PAYEES[0],
        amount: '1,350.00',
        status: 'Issued',
        paymentDetails: [
          { docNo: 'INV-1', amount: '1,250.50' },
          { docNo: 'INV-2', amount: '99.5' },
        ],
      });
      expect((await storedCheque(100001)).payeeId).toBeTruthy();
      await shot(page, '13-first-cheque-saved');
    });

    step('issues the second cheque with the next number and its details read from a spreadsheet', async () => {
      const page = desk.page;
      await page.getByRole('button', { name: 'Back' }).click();
      await openChequebook();
      await expect.poll(numberShown).toBe('100002');
      await pickPayee(PAYEES[1]);
      await typeDate('Issue Date', '01/03/2026');

      const book = utils.book_new();
      utils.book_append_sheet(
        book,
        utils.aoa_to_sheet([
          ['Invoice No', 'Doc Date', 'Reference Number', 'Remarks', 'Value', 'Voucher No'],
          ['INV-2001', '02/03/2026', 'REF-1', 'Cleaning, March', 4200, 'PV-2001'],
          ['INV-2002', '2026-03-09', 'REF-2', 'Window repair', '310.25', ''],
        ]),
        'March',
      );
      const file = join(tmpdir(), 'march-details.xlsx');
      await writeFile(file, Buffer.from(write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer));
      await page.getByRole('button', { name: 'Excel Import' }).click();
      const dialog = page.getByRole('dialog', { name: 'Import Payment Details' });
      await dialog.locator('#payment-details-import-file').setInputFiles(file);
      await dialog.getByText('2 to import').waitFor();
      await shot(page, '14-payment-details-import');
      await dialog.getByRole('button', { name: 'Import' }).click();
      await dialog.waitFor({ state: 'detached' });
      expect(await page.locator('#general-cheque-voucher-no').inputValue()).toBe('PV-2001');
      expect(await page.locator('#general-cheque-amount').inputValue()).toBe('4,510.25');
      expect(await page.getByLabel('Description of row 1').inputValue()).toBe('Cleaning, March');
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await expect.poll(async () => (await storedCheques()).length).toBe(2);
      expect(await storedCheque(100002)).toMatchObject({
        voucherNo: 'PV-2001',
        issueDate: '01/03/2026',
        paymentDetails: [
          { docNo: 'INV-2001', date: '02/03/2026', refNo: 'REF-1', amount: '4,200' },
          { docNo: 'INV-2002', date: '09/03/2026', refNo: 'REF-2', amount: '310.25' },
        ],
      });
      await shot(page, '15-second-cheque-imported');
    });

    step('prints the third cheque: it is saved first, then printed on the template’s A4 sheet', async () => {
      const page = desk.page;
      await page.getByRole('button', { name: 'Back' }).click();
      await openChequebook();
      await expect.poll(numberShown).toBe('100003');
      await pickPayee(PAYEES[2]);
      await page.getByLabel('Amount of row 1').pressSequentially('500');
      const pdf = await printToPdf(desk, () => page.getByRole('button', { name: 'Print', exact: true }).first().click());
      const [printed] = desk.bridge.printed().slice(-1);
      expect(printed!.deck).toMatchObject({ pages: 1, pageRule: '@page { size: 210mm 297mm; margin: 0; }' });
      const sheets = pdfSheets(pdf);
      expect(sheets).toHaveLength(1);
      expect(sheets[0]!.widthMm).toBeCloseTo(210, 0);
      expect(sheets[0]!.heightMm).toBeCloseTo(297, 0);
      await writeFile(join(shots, '16-third-cheque.pdf'), pdf);
      expect(await storedCheque(100003)).toMatchObject({ payee: PAYEES[2], amount: '500.00' });
      await page.getByRole('dialog', { name: 'Cheque Preview' }).waitFor();
      await shot(page, '16-cheque-preview');
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: 'Cheque Preview' }).waitFor({ state: 'detached' });
    });

    step('the directory finds the cheques by search and by issue date', async () => {
      const page = desk.page;
      await navigate(desk, 'Cheques Directory');
      await expect.poll(() => chequeCards().count()).toBe(3);
      await page.getByTestId('register-range').getByText('Showing 1-3 of 3').waitFor();
      await shot(page, '17-directory');
      await page.getByLabel('Search cheques').fill('sharjah');
      await expect.poll(() => chequeCards().count()).toBe(1);
      expect(await chequeCard(PAYEES[2]).count()).toBe(1);
      await page.getByRole('button', { name: 'Reset' }).click();
      await expect.poll(() => chequeCards().count()).toBe(3);

      // 1 to 31 March: only the second cheque was issued then.
      await page.getByRole('button', { name: 'Search by issue date' }).click();
      const now = new Date();
      for (let months = (now.getFullYear() - 2026) * 12 + now.getMonth() - 2; months > 0; months -= 1) {
        await page.getByRole('button', { name: /previous month/i }).click();
      }
      await page.getByRole('button', { name: /March 1st, 2026/ }).first().click();
      await page.getByRole('button', { name: /March 31st, 2026/ }).first().click();
      await page.getByRole('button', { name: 'Mar 01, 2026 - Mar 31, 2026' }).waitFor();
      await page.keyboard.press('Escape');
      await expect.poll(() => chequeCards().count()).toBe(1);
      expect(await chequeCard(PAYEES[1]).count()).toBe(1);
      await shot(page, '18-directory-by-issue-date');
      await page.getByRole('button', { name: 'Reset' }).click();
      await expect.poll(() => chequeCards().count()).toBe(3);
    });

    step('reconciliation marks one cheque Honored and another Dishonored; the Honored filter keeps exactly the one', async () => {
      const page = desk.page;
      await navigate(desk, 'Cheques Reconciliation');
      await expect.poll(() => chequeCards().count()).toBe(3);
      const created = (await storedCheque(100001)).createdAt;
      for (const [payee, status] of [
        [PAYEES[0], 'Honored'],
        [PAYEES[2], 'Dishonored'],
      ] as const) {
        await chequeCard(payee).getByRole('combobox', { name: `Status of ${payee}` }).click();
        await page.getByRole('option', { name: status, exact: true }).click();
        await expect.poll(() => chequeCard(payee).getAttribute('data-status')).toBe(status);
      }
      expect((await storedCheque(100001)).status).toBe('Honored');
      expect((await storedCheque(100001)).createdAt).toBe(created);
      expect((await storedCheque(100003)).status).toBe('Dishonored');
      await shot(page, '19-reconciliation');

      await page.getByRole('combobox', { name: 'Status', exact: true }).click();
      await page.getByRole('option', { name: 'Honored', exact: true }).click();
      await expect.poll(() => chequeCards().count()).toBe(1);
      expect(await chequeCard(PAYEES[0]).getAttribute('data-status')).toBe('Honored');
      await shot(page, '20-reconciliation-honored');
    });

    step('a cheque reopened from the directory keeps its number and its first creation time when saved again', async () => {
      const page = desk.page;
      const before = await storedCheque(100002);
      await navigate(desk, 'Cheques Directory');
      await chequeCard(PAYEES[1]).getByRole('button', { name: 'View' }).click();
      await page.locator('[data-view="general-cheque-entry"]').waitFor();
      await expect.poll(numberShown).toBe('100002');
      expect(await page.locator('#general-cheque-voucher-no').inputValue()).toBe('PV-2001');
      await page.locator('#general-cheque-memo').fill('Reopened');
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await expect.poll(async () => (await storedCheque(100002))?.memo).toBe('Reopened');
      const after = await storedCheque(100002);
      expect(after).toMatchObject({ id: before.id, chequeNumber: 100002, createdAt: before.createdAt });
      expect(await storedCheques()).toHaveLength(3);
      await shot(page, '21-reopened-cheque');
    });

    step('a chequebook whose bank was deleted shows "Template missing": it no longer opens, but can be edited', async () => {
      const page = desk.page;
      await hostJson(harness, 'DELETE', '/api/app/banks', { bankId: office.bank.id });
      await page.getByRole('button', { name: 'Back' }).click();
      // The bank went on another workstation: this one learns of it from Settings' refresh.
      await navigate(desk, 'Settings');
      await page.getByRole('button', { name: /Refresh/ }).click();
      await page.getByText('Banks and cheque templates refreshed.').waitFor();
      await navigate(desk, 'Print Cheques');
      const card = chequebookCard();
      await expect.poll(() => card.getAttribute('data-state')).toBe('missing');
      expect(await card.textContent()).toContain('Template missing');
      expect(await card.getByRole('button', { name: 'Open Template missing' }).isDisabled()).toBe(true);
      await shot(page, '22-template-missing');
      await card.getByRole('button', { name: 'Edit Template missing' }).click();
      await page.getByRole('heading', { name: 'Edit Chequebook' }).waitFor();
      expect(await page.getByRole('button', { name: 'Bank', exact: true }).textContent()).toContain('Select a bank');
      expect(await page.locator('#chequebook-start').inputValue()).toBe('100001');
    });
  });
});
