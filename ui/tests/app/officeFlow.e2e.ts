// The office's first day in Chromium against a real Private host and the
// cloud stand-in: the host's workstation sets itself up, copies the catalog,
// shares the host; a second workstation (127.0.0.2) pairs with the code and
// sees the same payees; losing the host shows the unavailable overlay over
// the kept work and both recover by themselves; both log out.

import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect } from 'vitest';
import { catalogKeys, scenarioSteps, startHarness, type Harness, type Workstation } from '../harness';
import { buildAppPage, screenshotDir } from './appPage';

const HOST_DEVICE_ID = 'win-4c4c4544-0031-3510-8052-b4c04f4d3732';
const DESK_DEVICE_ID = 'win-9a1b2c3d-0002-back-office-workstation';
const RECOVERY_MS = 15_000;
// The toast follows the host's answer: a machine whose only network is
// loopback (a test's own namespace) has no LAN address to share on.
const sharingOnToast =
  /^(Other workstations on this network can now connect\.|Sharing is on, but no other workstation can connect until this computer is on the office's network\.)$/;

let harness: Harness;
let hostDesk: Workstation;
let backDesk: Workstation;

async function shot(page: Page, name: string) {
  await page.screenshot({ path: join(screenshotDir, `${name}.png`) });
}

/** Catalog banner events as the page dispatched them, recorded from the first script on. */
function recordCatalogEvents(desk: Workstation) {
  return desk.context.addInitScript(() => {
    const seen: unknown[] = [];
    Object.assign(window, { __catalogEvents: seen });
    window.addEventListener('tallyquiverpro:private-catalog-sync', (event) => seen.push((event as CustomEvent).detail));
  });
}

const catalogEvents = (desk: Workstation) =>
  desk.page.evaluate(() => (window as unknown as { __catalogEvents: Array<{ status: string }> }).__catalogEvents);

async function navigate(desk: Workstation, label: string) {
  await desk.page.getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: label }).click();
}

/** Which catalog images the host holds, asked from the test process as the host's own device. */
async function keysOnHost(): Promise<string[]> {
  const held: string[] = [];
  for (const key of catalogKeys()) {
    const answer = await harness.host!.request('GET', `/api/private/catalog-asset?key=${encodeURIComponent(key)}`, {
      deviceId: HOST_DEVICE_ID,
    });
    if ((answer.json as { found?: boolean } | undefined)?.found === true) held.push(key);
  }
  return held;
}

beforeAll(async () => {
  await mkdir(screenshotDir, { recursive: true });
  const pageDir = await buildAppPage();
  harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false }, cloud: true });
  hostDesk = await harness.workstation({ machineId: HOST_DEVICE_ID, deviceName: 'FRONT-DESK' });
  await recordCatalogEvents(hostDesk);
  await hostDesk.page.setViewportSize({ width: 1200, height: 800 });
});

afterAll(async () => {
  await harness?.close();
});

describe('the office’s first day', () => {
  const step = scenarioSteps();

  step('the host’s workstation sets itself up; a failed image pauses the catalog copy with its reason', async () => {
    const [failingKey] = catalogKeys().slice(-1);
    harness.cloud!.fail({ path: '/api/app/private-asset', status: 502, key: failingKey, body: { error: 'The catalog service is busy.' } });
    await hostDesk.open('/');
    const page = hostDesk.page;
    await page.getByRole('button', { name: /Set up this computer as the office's Private host/ }).waitFor();
    await shot(page, 'welcome');
    await page.getByRole('button', { name: /Set up this computer/ }).click();
    await page.getByLabel('Company name').fill('Harbour Lettings LLC');
    await page.getByLabel('Account name').fill('Amira Haddad');
    await page.getByLabel('E-mail').fill('amira@harbour.example');
    await page.getByRole('button', { name: 'Set up the Private host' }).click();

    await page.getByTestId('app-shell').waitFor();
    const banner = page.getByTestId('catalog-sync-banner');
    await expect.poll(() => banner.textContent()).toContain('Catalog download paused');
    expect(await banner.textContent()).toContain('The catalog service is busy. It will retry the next time VELLUMO starts.');
    await shot(page, 'catalog-paused');
    const statuses = (await catalogEvents(hostDesk)).map((e) => e.status);
    expect(statuses[0]).toBe('syncing');
    expect(statuses.at(-1)).toBe('error');
    expect(hostDesk.bridge.calls.map((c) => c.command)).toContain('start_private_server');
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tallyquiverpro.registration') ?? 'null'));
    expect(stored).toMatchObject({ deploymentMode: 'private', deviceId: HOST_DEVICE_ID, companyName: 'Harbour Lettings LLC', deviceName: 'FRONT-DESK' });
  });

  step('the next start copies only the missing images and reports the catalog ready', async () => {
    const before = await keysOnHost();
    expect(before.length).toBeLessThan(catalogKeys().length);
    harness.cloud!.reset();
    await hostDesk.open('/');
    await hostDesk.page.getByText('Offline banks and cheque templates are ready.').waitFor();
    const downloaded = [...harness.cloud!.downloads.keys()].sort();
    expect(downloaded).toEqual(catalogKeys().filter((key) => !before.includes(key)).sort());
    expect([...harness.cloud!.downloads.values()].every((count) => count === 1)).toBe(true);
    const ready = await harness.host!.request('GET', '/api/private/catalog-status', { deviceId: HOST_DEVICE_ID });
    expect(ready.json).toEqual({ ready: true });
    await expect.poll(() => hostDesk.page.getByTestId('catalog-sync-banner').count()).toBe(0);
    await shot(hostDesk.page, 'shell');
  });

  step('Settings shows the Private host panel; sharing on shows the address and the pairing code', async () => {
    const page = hostDesk.page;
    await navigate(hostDesk, 'Payees Directory');
    await page.getByLabel('Payee name').fill('Dubai Electricity & Water');
    await page.getByRole('button', { name: 'Save payee' }).click();
    await page.getByRole('list', { name: 'Payees' }).getByText('Dubai Electricity & Water').waitFor();

    await navigate(hostDesk, 'Settings');
    await page.getByTestId('private-host-panel').waitFor();
    const sharing = page.getByRole('switch', { name: 'Share this Private host with other workstations' });
    expect(await sharing.getAttribute('aria-checked')).toBe('false');
    await sharing.click();
    await page.getByText(sharingOnToast).waitFor();
    expect(await sharing.getAttribute('aria-checked')).toBe('true');
    await page.getByTestId('private-host-pairing-code').waitFor();
    expect(await page.getByTestId('private-host-pairing-code').textContent()).toMatch(/^\d{6}$/);
    const config = await page.evaluate(() => JSON.parse(localStorage.getItem('tallyquiverpro.runtimeConfig') ?? 'null'));
    expect(config).toEqual({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584/', lanSharing: true });
    await shot(page, 'settings-private-host');
  });

  step('a second workstation is refused a wrong code, joins with the right one and sees the payee', async () => {
    backDesk = await harness.workstation({ machineId: DESK_DEVICE_ID, deviceName: 'BACK-OFFICE' });
    await backDesk.page.setViewportSize({ width: 1200, height: 800 });
    await backDesk.open('/');
    const page = backDesk.page;
    await page.getByRole('button', { name: /Join an office Private host/ }).click();
    await page.getByLabel('Private host address').fill('http://127.0.0.2:3584');
    const code = (await hostDesk.page.getByTestId('private-host-pairing-code').textContent())!;
    const wrong = code === '000000' ? '111111' : '000000';
    await page.getByLabel('Pairing code').fill(wrong);
    await page.getByRole('button', { name: 'Join' }).click();
    await page.getByRole('alert').getByText('The pairing code is incorrect.').waitFor();
    expect(await page.evaluate(() => localStorage.getItem('tallyquiverpro.registration'))).toBeNull();

    await page.getByLabel('Pairing code').fill(code);
    await page.getByRole('button', { name: 'Join' }).click();
    await page.getByTestId('app-shell').waitFor();
    const stored = await page.evaluate(() => ({
      record: JSON.parse(localStorage.getItem('tallyquiverpro.registration') ?? 'null'),
      config: JSON.parse(localStorage.getItem('tallyquiverpro.runtimeConfig') ?? 'null'),
    }));
    expect(stored.config).toEqual({ mode: 'private', apiBaseUrl: 'http://127.0.0.2:3584/', lanSharing: false });
    expect(stored.record).toMatchObject({ deviceId: DESK_DEVICE_ID, deviceName: 'BACK-OFFICE', companyName: 'Harbour Lettings LLC' });
    await navigate(backDesk, 'Payees Directory');
    await page.getByRole('list', { name: 'Payees' }).getByText('Dubai Electricity & Water').waitFor();
    // Pairing rotated the code the host shows.
    await expect.poll(() => hostDesk.page.getByTestId('private-host-pairing-code').textContent()).not.toBe(code);
  });

  step('sharing off: the second workstation’s next request shows the overlay over its unsaved work', async () => {
    await navigate(hostDesk, 'Settings');
    const sharing = hostDesk.page.getByRole('switch', { name: 'Share this Private host with other workstations' });
    await sharing.click();
    await hostDesk.page.getByText('This host is no longer reachable from the network.').waitFor();

    const page = backDesk.page;
    await page.getByLabel('Payee name').fill('Emirates Facilities Management');
    await page.getByRole('button', { name: 'Save payee' }).click();
    await page.getByText('Private host unavailable').waitFor();
    expect(await page.getByTestId('host-address').textContent()).toBe('http://127.0.0.2:3584/');
    const shell = page.getByTestId('app-shell');
    expect(await shell.getAttribute('aria-hidden')).toBe('true');
    expect(await shell.evaluate((el) => el.hasAttribute('inert'))).toBe(true);
    expect(await page.getByLabel('Payee name').inputValue()).toBe('Emirates Facilities Management');
    await shot(page, 'host-unavailable');
  });

  step('sharing on again: the second workstation recovers by itself with its work kept', async () => {
    await hostDesk.page.getByRole('switch', { name: 'Share this Private host with other workstations' }).click();
    await hostDesk.page.getByText(sharingOnToast).waitFor();
    await backDesk.page.getByText('Private host unavailable').waitFor({ state: 'detached', timeout: RECOVERY_MS });
    expect(await backDesk.page.getByLabel('Payee name').inputValue()).toBe('Emirates Facilities Management');
    await backDesk.page.getByRole('button', { name: 'Save payee' }).click();
    await backDesk.page.getByRole('list', { name: 'Payees' }).getByText('Emirates Facilities Management').waitFor();
  });

  step('the host stops: its own workstation restarts it and both recover within about 10 s', async () => {
    const startsBefore = hostDesk.bridge.calls.filter((c) => c.command === 'start_private_server').length;
    await harness.host!.command('stop_private_server');
    await navigate(hostDesk, 'Payees Directory');
    for (const desk of [hostDesk, backDesk]) {
      await desk.page.getByLabel('Payee name').fill('Sharjah Cooperative Society');
      await desk.page.getByRole('button', { name: 'Save payee' }).click();
      await desk.page.getByText('Private host unavailable').waitFor();
    }
    // The host's own workstation may retry only; the address is its loopback.
    expect(await hostDesk.page.getByRole('button', { name: 'Change host address' }).count()).toBe(0);
    const stopped = Date.now();
    for (const desk of [hostDesk, backDesk]) {
      await desk.page.getByText('Private host unavailable').waitFor({ state: 'detached', timeout: RECOVERY_MS });
    }
    expect(Date.now() - stopped).toBeLessThan(RECOVERY_MS);
    const startsAfter = hostDesk.bridge.calls.filter((c) => c.command === 'start_private_server');
    expect(startsAfter.length).toBeGreaterThan(startsBefore);
    expect(startsAfter.at(-1)!.args).toEqual({ lanAccess: true });
  });

  step('both log out: the welcome screen returns, the host workstation stops its host, device ids stay', async () => {
    for (const desk of [backDesk, hostDesk]) {
      await navigate(desk, 'Settings');
      await desk.page.getByRole('button', { name: 'Logout' }).click();
      await desk.page.getByRole('alertdialog').getByRole('button', { name: 'Logout' }).click();
      await desk.page.getByTestId('welcome-screen').waitFor();
      const kept = await desk.page.evaluate(() => ({
        record: localStorage.getItem('tallyquiverpro.registration'),
        config: localStorage.getItem('tallyquiverpro.runtimeConfig'),
        deviceId: localStorage.getItem('tallyquiverpro.deviceId'),
      }));
      expect(kept).toEqual({ record: null, config: null, deviceId: desk === hostDesk ? HOST_DEVICE_ID : DESK_DEVICE_ID });
    }
    expect(hostDesk.bridge.calls.map((c) => c.command)).toContain('stop_private_server');
    await expect.poll(async () => (await harness.host!.command('private_server_status')) as unknown).toMatchObject({ ok: { running: false } });
  });
});
