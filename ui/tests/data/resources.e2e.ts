// Resource round trips in Chromium against a real, provisioned Private host.
// Provisioning goes through the catalog import and pairing routes, and the
// scenarios through the payee, bank, upload and guarded routes.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makePng, startHarness, type Harness, type Workstation } from '../harness';
import { buildScenarioPage, inPage } from './page/scenario';

const HOST_DEVICE_ID = 'win-4c4c4544-0031-3510-8052-b4c04f4d3732';

let harness: Harness;
let hostDesk: Workstation;

const hostRegistration = {
  deploymentMode: 'private',
  appType: 'REAL_ESTATE',
  accountId: 'account-e2e',
  deviceId: HOST_DEVICE_ID,
  deviceName: 'FRONT-DESK',
  platform: 'Windows',
  appVersion: '2.56.1',
  accountName: 'E2E Office',
  accountEmail: 'office@example.com',
  companyName: 'E2E Office LLC',
  companyAddress: 'Main Street 1',
  companyLogoUrl: '',
  safetyPasswordRequired: false,
  safetyPasswordVerifier: null,
  registeredAt: '2026-01-01T00:00:00Z',
  lastSeenAt: null,
};

async function startProvisionedHost() {
  const pageDir = await buildScenarioPage();
  harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: true } });
  await harness.host!.provision(hostRegistration);
  hostDesk = await harness.workstation({ machineId: HOST_DEVICE_ID, deviceName: 'FRONT-DESK' });
  await hostDesk.open();
  await inPage(
    hostDesk.page,
    async (data, record) => {
      data.writeRuntimeConfig({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584/', lanSharing: true });
      data.storeAccountRecord(record);
    },
    hostRegistration,
  );
}

/** A second workstation at 127.0.0.2, paired the way its page pairs. */
async function pairedLanDesk(): Promise<Workstation> {
  const identity = { deviceId: 'win-lan-workstation-02', deviceName: 'ACCOUNTS', platform: 'Windows', appVersion: '2.56.1' };
  const registration = await harness.host!.pair(HOST_DEVICE_ID, identity);
  const lanDesk = await harness.workstation({ machineId: identity.deviceId });
  await lanDesk.open();
  await inPage(
    lanDesk.page,
    async (data, record) => {
      data.writeRuntimeConfig({ mode: 'private', apiBaseUrl: 'http://127.0.0.2:3584/' });
      return data.storeAccountRecord(record);
    },
    registration,
  );
  return lanDesk;
}

describe('uploads, the device guard and pairing on a provisioned host', () => {
  beforeAll(startProvisionedHost);
  afterAll(async () => {
    await harness?.close();
  });

  it('an uploaded PNG is served back byte for byte, and is gone after deleteUpload', async () => {
    const png = [...makePng(12, 6)];
    const settled = await inPage(
      hostDesk.page,
      async (data, bytes) => {
        const file = new File([new Uint8Array(bytes)], 'logo.png', { type: 'image/png' });
        const { upload } = await data.uploadImage(file, 'bank-logo');
        const served = [...new Uint8Array(await (await fetch(upload.url)).arrayBuffer())];
        await data.deleteUpload(upload.key);
        const afterDelete = (await fetch(upload.url)).status;
        return { key: upload.key, same: JSON.stringify(served) === JSON.stringify(bytes), afterDelete };
      },
      png,
    );
    expect(settled).toMatchObject({ ok: true, value: { same: true, afterDelete: 404 } });
    expect((settled as { value: { key: string } }).value.key).toMatch(/^[0-9a-f-]{36}\.png$/);
  });

  it('a text file is refused with the 415 text as a plain Error', async () => {
    const settled = await inPage(
      hostDesk.page,
      (data) => data.uploadImage(new File(['hello'], 'notes.txt', { type: 'text/plain' }), 'bank-logo'),
      null,
    );
    expect(settled).toEqual({
      ok: false,
      name: 'Error',
      message: 'Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded.',
      code: null,
      isApiResponseError: false,
    });
  });

  it('an unknown device is refused with ApiResponseError and code "registration_invalid"', async () => {
    const stranger = await harness.workstation({ machineId: 'win-unknown-device-99' });
    try {
      await stranger.open();
      await stranger.setStorage({
        'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'private', apiBaseUrl: harness.host!.localUrl }),
        'tallyquiverpro.registration': JSON.stringify({ deploymentMode: 'private', deviceId: 'win-unknown-device-99' }),
      });
      const settled = await inPage(stranger.page, (data) => data.updateAccountProfile({ companyAddress: 'Elsewhere' }), null);
      expect(settled).toEqual({
        ok: false,
        name: 'ApiResponseError',
        message: 'This workstation is not paired with the Private host.',
        code: 'registration_invalid',
        isApiResponseError: true,
      });
    } finally {
      await stranger.close();
    }
  });

  it('a paired workstation at 127.0.0.2 is answered as itself and keeps no verifier', async () => {
    const lanDesk = await pairedLanDesk();
    try {
      const settled = await inPage(lanDesk.page, (data) => data.apiRequest('GET', '/api/app/validate'), null);
      expect(settled).toMatchObject({
        ok: true,
        value: { valid: true, registration: { deviceId: 'win-lan-workstation-02', companyName: 'E2E Office LLC' } },
      });
      const stored = await lanDesk.page.evaluate(() => JSON.parse(localStorage.getItem('tallyquiverpro.registration')!));
      expect(stored).toMatchObject({ deploymentMode: 'private', deviceId: 'win-lan-workstation-02', safetyPasswordVerifier: null });
    } finally {
      await lanDesk.close();
    }
  });
});

describe('banks and payees on a provisioned host', () => {
  beforeAll(startProvisionedHost);
  afterAll(async () => {
    await harness?.close();
  });

  it('a payee makes the round trip: create, list, rename, delete', async () => {
    const settled = await inPage(
      hostDesk.page,
      async (data) => {
        const created = await data.createPayee({ name: '  Ann   Lee ', phone: ' ', address: 'Main St' });
        if (!created) throw new Error('not created');
        const listed = await data.listPayees();
        const renamed = await data.updatePayee(created.id, { name: 'Ann B. Lee', phone: '050', address: null });
        await data.deletePayee(created.id);
        const after = await data.listPayees();
        return { created, listed: listed.map((p) => p.name), renamed, after: after.length };
      },
      null,
    );
    expect(settled).toMatchObject({
      ok: true,
      value: {
        created: { name: 'Ann Lee', phone: null, address: 'Main St' },
        listed: ['Ann Lee'],
        renamed: { name: 'Ann B. Lee', phone: '050', address: null },
        after: 0,
      },
    });
  });

  it('a rename to a name another payee has in another letter case answers false', async () => {
    const settled = await inPage(
      hostDesk.page,
      async (data) => {
        const first = await data.createPayee({ name: 'Gulf Traders' });
        const second = await data.createPayee({ name: 'Harbour Co' });
        if (!first || !second) throw new Error('not created');
        const answer = await data.updatePayee(second.id, { name: 'GULF TRADERS' });
        const names = (await data.listPayees()).map((p) => p.name).sort();
        return { answer, names };
      },
      null,
    );
    expect(settled).toEqual({ ok: true, value: { answer: false, names: ['Gulf Traders', 'Harbour Co'] } });
  });

  it('a paired workstation at 127.0.0.2 reads the bank the host’s own workstation wrote', async () => {
    const lanDesk = await pairedLanDesk();
    try {
      await inPage(hostDesk.page, (data) => data.createBank({ name: 'Shared  Bank' }), null);
      const settled = await inPage(lanDesk.page, async (data) => (await data.listBanks()).banks.map((b) => b.name), null);
      expect(settled).toMatchObject({ ok: true, value: expect.arrayContaining(['Shared Bank']) });
    } finally {
      await lanDesk.close();
    }
  });
});
