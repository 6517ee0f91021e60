// The company profile against a real Private host: a logo upload, its
// removal, and what the host answers afterwards, through the settings screen
// in Chromium.

import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  buildTestPage,
  CLOUD_STAND_IN_URL,
  hostRunnerAvailable,
  makePng,
  scenarioSteps,
  startHarness,
  type Harness,
  type Workstation,
} from '../harness';

const HOST_DEVICE_ID = 'win-settings-e2e-0001';

const registration = {
  deploymentMode: 'private',
  appType: 'REAL_ESTATE',
  accountId: 'account-settings-e2e',
  deviceId: HOST_DEVICE_ID,
  deviceName: 'FRONT-DESK',
  platform: 'Windows',
  appVersion: '2.56.1',
  accountName: 'Settings Office',
  accountEmail: 'office@example.com',
  companyName: 'Settings Office LLC',
  companyAddress: 'Main Street 1',
  companyLogoUrl: '',
  safetyPasswordRequired: false,
  safetyPasswordVerifier: null,
  registeredAt: '2026-01-01T00:00:00Z',
  lastSeenAt: null,
};

let harness: Harness;
let desk: Workstation;

/**
 * Saves the card and waits for the page to say so. The host holds the new
 * record before its answer reaches the page, and only then does the page
 * keep it as its own: a reload in between starts again from the old one.
 */
async function saveProfile() {
  const page = desk.page;
  const toasts = page.getByText('Company profile saved.');
  const shown = await toasts.count();
  await page.getByRole('button', { name: 'Save company profile' }).click();
  await expect.poll(() => toasts.count()).toBeGreaterThan(shown);
}

/** What the host itself now says about this workstation's account. */
async function hostRecord(): Promise<Record<string, unknown>> {
  const answer = await harness.host!.request('GET', '/api/app/validate', { deviceId: HOST_DEVICE_ID });
  expect(answer.status).toBe(200);
  return (answer.json as { registration: Record<string, unknown> }).registration;
}

describe.skipIf(!hostRunnerAvailable())('company profile on a real Private host', () => {
  beforeAll(async () => {
    const pageDir = await buildTestPage({
      entry: join(dirname(fileURLToPath(import.meta.url)), 'page', 'entry.tsx'),
      cloudBaseUrl: CLOUD_STAND_IN_URL,
    });
    harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false } });
    await harness.host!.provision(registration);
    desk = await harness.workstation({ machineId: HOST_DEVICE_ID, deviceName: 'FRONT-DESK' });
    await desk.open();
    await desk.setStorage({
      'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'private', apiBaseUrl: harness.host!.localUrl, lanSharing: false }),
      'tallyquiverpro.registration': JSON.stringify(registration),
    });
    await desk.open();
  });

  afterAll(async () => {
    await harness?.close();
  });

  const step = scenarioSteps();

  step('an uploaded logo is saved with the address, served by the host, and survives a reload', async () => {
    const page = desk.page;
    await page.setInputFiles('#company-logo', { name: 'logo.png', mimeType: 'image/png', buffer: makePng(40, 20) });
    await page.fill('#company-address', 'Harbour Road 9 ');
    await saveProfile();

    await expect.poll(async () => (await hostRecord()).companyLogoUrl ?? '').not.toBe('');
    const record = await hostRecord();
    expect(record.companyAddress).toBe('Harbour Road 9 ');
    const logoUrl = String(record.companyLogoUrl);
    const image = await fetch(logoUrl);
    expect(image.status).toBe(200);
    expect(Buffer.from(await image.arrayBuffer()).subarray(1, 4).toString()).toBe('PNG');

    await page.reload();
    const shown = page.getByAltText('Settings Office LLC logo');
    await expect.poll(() => shown.getAttribute('src')).toBe(logoUrl);
  });

  step('removing the logo clears it on the host and shows "No company logo" after a reload', async () => {
    const page = desk.page;
    await page.getByRole('button', { name: 'Remove company logo' }).click();
    await saveProfile();
    await expect.poll(async () => (await hostRecord()).companyLogoUrl ?? '').toBe('');
    await page.reload();
    await expect.poll(() => page.getByText('No company logo').count()).toBe(1);
  });

  it('"Refresh" reloads the shared lists from the host and says so', async () => {
    const page = desk.page;
    await page.getByRole('button', { name: 'Refresh' }).first().click();
    await expect.poll(() => page.getByText('Banks and cheque templates refreshed.').count()).toBe(1);
  });
});
