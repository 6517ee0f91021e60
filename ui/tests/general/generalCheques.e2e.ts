// The GENERAL flow in Chromium against a real Private host: the payees
// directory adds, renames (a name in use refused) and removes payees.

import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { hostRunnerAvailable, startHarness, type Harness, type Workstation } from '../harness';
import { buildAppPage, screenshotDir } from '../app/appPage';
import { PAYEES } from '../jobs/jobFixtures';
import { hostJson, navigate, openSignedIn, setUpGeneralOffice } from './generalOffice';

let harness: Harness;
let desk: Workstation;

const shots = join(screenshotDir, 'general');
const shot = (page: Page, name: string) => page.screenshot({ path: join(shots, `${name}.png`), fullPage: true });

const storedPayees = async () =>
  ((await hostJson(harness, 'GET', '/api/app/payees')).payees as Array<{ id: string; name: string; phone: string | null }>);

describe.skipIf(!hostRunnerAvailable())('the GENERAL flow on a real Private host', () => {
  beforeAll(async () => {
    await mkdir(shots, { recursive: true });
    const pageDir = await buildAppPage();
    harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false } });
    await setUpGeneralOffice(harness);
    desk = await openSignedIn(harness);
  });

  afterAll(async () => {
    await harness?.close();
  });

  describe('the payees directory', () => {
    const card = (name: string) => desk.page.locator('li[data-payee]').filter({ hasText: name });

    it('adds a payee with its phone; a saved name in other letter case is refused before it is sent', async () => {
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

    it('a rename to another payee’s name is refused by the host and said; a rename to a new name is stored', async () => {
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

    it('removes a payee after its confirmation', async () => {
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
});
