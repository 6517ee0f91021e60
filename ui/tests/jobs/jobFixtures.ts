// An office on a real Private host with one bank, one template on a cream
// cheque image, and a few payees, made through the host's own routes.

import { defaultFields } from '@/engine/test-fixtures';
import { newJobValues } from '@/inputs/jobValues';
import type { Harness, Workstation } from '../harness';
import { makePng } from '../harness';

export const HOST_DEVICE_ID = 'win-jobs-e2e-0001-front-desk';

export const registration = {
  deploymentMode: 'private',
  appType: 'REAL_ESTATE',
  accountId: 'account-jobs-e2e',
  deviceId: HOST_DEVICE_ID,
  deviceName: 'FRONT-DESK',
  platform: 'Windows',
  appVersion: '2.56.1',
  accountName: 'Harbour Lettings',
  accountEmail: 'office@harbour.example',
  companyName: 'Harbour Lettings LLC',
  companyAddress: 'Harbour Road 9',
  companyLogoUrl: '',
  safetyPasswordRequired: false,
  safetyPasswordVerifier: null,
  registeredAt: '2026-01-01T00:00:00Z',
  lastSeenAt: null,
};

export const PAYEES = ['Dubai Electricity & Water', 'Emirates Facilities Management', 'Sharjah Cooperative Society'];

export interface OfficeFixture {
  bank: { id: string; name: string };
  template: { id: string; name: string; pageWidthMm: number; pageHeightMm: number } & Record<string, unknown>;
}

export async function hostJson(harness: Harness, method: string, path: string, body?: unknown) {
  const answer = await harness.host!.request(method, path, { body, deviceId: HOST_DEVICE_ID });
  if (answer.status !== 200) throw new Error(`${method} ${path}: ${answer.status} ${answer.text}`);
  return answer.json as Record<string, unknown>;
}

async function uploadImage(harness: Harness, png: Buffer): Promise<{ key: string; url: string }> {
  const form = new FormData();
  form.set('file', new Blob([new Uint8Array(png)], { type: 'image/png' }), 'cheque.png');
  form.set('assetType', 'cheque-template');
  const response = await fetch(new URL('/api/app/uploads/image', harness.host!.localUrl), {
    method: 'POST',
    headers: { 'X-Device-Id': HOST_DEVICE_ID },
    body: form,
  });
  if (response.status !== 200) throw new Error(`upload: ${response.status} ${await response.text()}`);
  return ((await response.json()) as { upload: { key: string; url: string } }).upload;
}

/** The host's own account (a real-estate office unless another is given), a bank, a 200 × 90 mm template on A4 and three payees. */
export async function setUpOffice(harness: Harness, account: Record<string, unknown> = registration): Promise<OfficeFixture> {
  await harness.host!.provision(account);
  const bank = (await hostJson(harness, 'POST', '/api/app/banks', { name: 'Harbour Trust Bank', logoUrl: null, logoKey: null }))
    .bank as OfficeFixture['bank'];
  const image = await uploadImage(harness, makePng(1600, 720, [246, 241, 226]));
  const template = (
    await hostJson(harness, 'POST', '/api/app/cheque-templates', {
      bankId: bank.id,
      bankLabel: bank.name,
      name: 'Harbour Trust Current Account',
      currency: 'AED',
      decimalPlaces: 2,
      imageUrl: image.url,
      imageKey: image.key,
      imageWidth: 1600,
      imageHeight: 720,
      chequeWidthMm: 200,
      chequeHeightMm: 90,
      pageWidthMm: 210,
      pageHeightMm: 297,
      offsetLeftMm: 5,
      offsetTopMm: 10,
      fontSize: 12,
      fields: defaultFields(),
    })
  ).template as OfficeFixture['template'];
  for (const name of PAYEES) await hostJson(harness, 'POST', '/api/app/payees', { name, phone: null, address: null });
  return { bank, template };
}

/** A job of the office's bank and template as the job page stores one: a new job's values, then these. */
export function jobRecord(office: OfficeFixture, changes: Record<string, unknown> = {}) {
  return { bank: office.bank, template: office.template, ...newJobValues('AED', '01/04/2026'), cheques: [], ...changes };
}

/** A saved job as the job page stores one, straight through the host. */
export async function saveJobOnHost(harness: Harness, job: Record<string, unknown>) {
  return (await hostJson(harness, 'POST', '/api/app/cheque-jobs', job)).job as Record<string, unknown>;
}

export async function listJobsOnHost(harness: Harness, query = '') {
  return (await hostJson(harness, 'GET', `/api/app/cheque-jobs${query}`)) as {
    jobs: Array<Record<string, unknown>>;
    pagination: { total: number; totalPages: number };
  };
}

/** The host's own workstation with the office's account (or another) stored, its shell open, 1440 × 900. */
export async function openOfficeDesk(
  harness: Harness,
  deviceName = 'FRONT-DESK',
  account: Record<string, unknown> = registration,
): Promise<Workstation> {
  const desk = await harness.workstation({ machineId: HOST_DEVICE_ID, deviceName });
  await desk.page.setViewportSize({ width: 1440, height: 900 });
  await desk.open();
  await desk.setStorage({
    'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'private', apiBaseUrl: harness.host!.localUrl, lanSharing: false }),
    'tallyquiverpro.registration': JSON.stringify(account),
  });
  await desk.open();
  await desk.page.getByTestId('app-shell').waitFor();
  return desk;
}
