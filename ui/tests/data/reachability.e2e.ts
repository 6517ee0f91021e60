// The data layer in Chromium against a real Private host: the CORS rule,
// the reachability events, LAN workstations and the fake bridge's host
// commands. Only routes without a device guard are used here.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness, type Workstation } from '../harness';
import { buildScenarioPage, inPage } from './page/scenario';

const LAN_URL = 'http://127.0.0.2:3584/';

let harness: Harness;
let hostDesk: Workstation;

beforeAll(async () => {
  const pageDir = await buildScenarioPage();
  harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false }, cloud: true });
  hostDesk = await harness.workstation({ machineId: 'win-4c4c4544-0031-host', deviceName: 'FRONT-DESK' });
  await hostDesk.open();
});

afterAll(async () => {
  await harness?.close();
});

async function signInPrivate(desk: Workstation, apiBaseUrl: string, deviceId: string) {
  await desk.setStorage({
    'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'private', apiBaseUrl, lanSharing: false }),
    'tallyquiverpro.registration': JSON.stringify({ deploymentMode: 'private', deviceId }),
  });
  await desk.page.evaluate(() => window.vellumoEvents.splice(0));
}

describe('the page origin and the host’s CORS rule', () => {
  it('the page at http://velum.localhost reads the host’s answers', async () => {
    await signInPrivate(hostDesk, harness.host!.localUrl, 'win-4c4c4544-0031-host');
    const settled = await inPage(hostDesk.page, (data) => data.apiRequest('GET', '/health'), null);
    expect(settled).toMatchObject({ ok: true, value: { status: 'ok', service: 'vellumo-private-host' } });
  });

  it('a page from a disallowed origin cannot read the answers', async () => {
    const stranger = await harness.workstation();
    try {
      // Same static server, but reached as http://127.0.0.1: not one of the shell's origins.
      await stranger.page.goto('http://127.0.0.1/', { waitUntil: 'load' });
      const outcome = await stranger.page.evaluate(async (url) => {
        try {
          const response = await fetch(url);
          return `read ${response.status}`;
        } catch (error) {
          return `refused: ${(error as Error).name}`;
        }
      }, `${harness.host!.localUrl}health`);
      expect(outcome).toBe('refused: TypeError');
    } finally {
      await stranger.close();
    }
  });
});

describe('reachability events in the private deployment', () => {
  it('an answered request dispatches "available" only', async () => {
    await signInPrivate(hostDesk, harness.host!.localUrl, 'win-4c4c4544-0031-host');
    await inPage(hostDesk.page, (data) => data.apiRequest('GET', '/api/private/health'), null);
    const events = await hostDesk.page.evaluate(() => window.vellumoEvents.map((e) => e.type));
    expect(events).toEqual(['tallyquiverpro:private-host-available']);
  });

  it('with LAN access off a workstation at 127.0.0.2 is refused and "unavailable" carries the failure', async () => {
    const lanDesk = await harness.workstation({ machineId: 'win-lan-workstation-02' });
    try {
      await lanDesk.open();
      await signInPrivate(lanDesk, LAN_URL, 'win-lan-workstation-02');
      const settled = await inPage(lanDesk.page, (data) => data.apiRequest('GET', '/health'), null);
      expect(settled).toMatchObject({ ok: false, name: 'TypeError', isApiResponseError: false });
      const events = await lanDesk.page.evaluate(() => window.vellumoEvents);
      expect(events).toEqual([
        { type: 'tallyquiverpro:private-host-unavailable', detail: { message: (settled as { message: string }).message } },
      ]);
    } finally {
      await lanDesk.close();
    }
  });

  it('after the host restarts with LAN access the same workstation is answered', async () => {
    const status = await harness.host!.start(true);
    expect(status).toMatchObject({ running: true, lanAccess: true, localUrl: 'http://127.0.0.1:3584' });
    const lanDesk = await harness.workstation({ machineId: 'win-lan-workstation-02' });
    try {
      await lanDesk.open();
      await signInPrivate(lanDesk, LAN_URL, 'win-lan-workstation-02');
      const settled = await inPage(lanDesk.page, (data) => data.apiRequest('GET', '/health'), null);
      expect(settled).toMatchObject({ ok: true, value: { status: 'ok' } });
    } finally {
      await lanDesk.close();
      await harness.host!.start(false);
    }
  });
});

describe('the fake bridge', () => {
  it('answers identity fixtures, records URLs and forwards host commands to the real host', async () => {
    const settled = await inPage(
      hostDesk.page,
      async (data) => {
        const bridge = (window as unknown as { __VELLUMO_BRIDGE__: { invoke(c: string, a?: object): Promise<unknown> } })
          .__VELLUMO_BRIDGE__;
        await data.openExternalUrl('https://example.com/help');
        window.print();
        return {
          desktop: data.isDesktopApp(),
          deviceId: await data.resolveDeviceId(),
          deviceName: await data.resolveDeviceName(),
          status: await bridge.invoke('private_server_status'),
          unknown: await bridge.invoke('no_such_command').catch((error: unknown) => error),
        };
      },
      null,
    );
    expect(settled).toMatchObject({
      ok: true,
      value: {
        desktop: true,
        deviceId: 'win-4c4c4544-0031-host',
        deviceName: 'FRONT-DESK',
        status: { running: true, lanAccess: false },
        unknown: 'Command no_such_command not found',
      },
    });
    expect(hostDesk.bridge.openedUrls()).toEqual(['https://example.com/help']);
    expect(hostDesk.bridge.prints()).toBe(1);
  });
});

describe('the fake bridge’s updater', () => {
  it('delivers the scripted download events to the page’s channel in order, then the scripted failure', async () => {
    const desk = await harness.workstation({
      updater: {
        check: { version: '2.57.0' },
        downloadEvents: [{ event: 'Started', data: { contentLength: 10 } }, { event: 'Progress', data: { chunkLength: 10 } }, { event: 'Finished' }],
        installError: 'The update could not be installed.',
      },
    });
    try {
      await desk.open();
      const settled = await inPage(
        desk.page,
        async (data) => {
          const seen: unknown[] = [];
          const update = await data.bridge.invoke('plugin:updater|check');
          const failure = await data.bridge
            .invoke('plugin:updater|download_and_install', { onEvent: new data.bridge.Channel((m) => seen.push(m)) })
            .catch((error: unknown) => error);
          return { update, seen, failure };
        },
        null,
      );
      expect(settled).toEqual({
        ok: true,
        value: {
          update: { version: '2.57.0' },
          seen: [{ event: 'Started', data: { contentLength: 10 } }, { event: 'Progress', data: { chunkLength: 10 } }, { event: 'Finished' }],
          failure: 'The update could not be installed.',
        },
      });
    } finally {
      await desk.close();
    }
  });
});

describe('the cloud stand-in', () => {
  it('serves the catalog to a page that names its device, and counts image downloads', async () => {
    await hostDesk.setStorage({
      'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'cloud', apiBaseUrl: harness.cloud!.url }),
      'tallyquiverpro.registration': JSON.stringify({ deploymentMode: 'cloud', deviceId: 'cloud-device' }),
    });
    const settled = await inPage(
      hostDesk.page,
      async (data) => {
        const headers = data.identificationHeaders();
        const catalog = await data.readApiResponse(await fetch(data.cloudUrl('/api/app/private-bootstrap'), { headers }));
        const key = (catalog as { banks: Array<{ logoKey: string }> }).banks[0].logoKey;
        const image = await fetch(data.cloudUrl(`/api/app/private-asset?key=${encodeURIComponent(key)}`), { headers });
        return { banks: (catalog as { banks: unknown[] }).banks.length, type: image.headers.get('content-type') };
      },
      null,
    );
    expect(settled).toEqual({ ok: true, value: { banks: 2, type: 'image/png' } });
    expect(harness.cloud!.downloads.get('tallyquiverpro/banks/gulf.png')).toBe(1);
  });

  it('a scripted failure reaches the page as ApiResponseError with its text', async () => {
    harness.cloud!.fail({ path: '/api/app/validate', status: 403, body: { error: 'Account suspended.', code: 'account_suspended' } });
    const first = await inPage(hostDesk.page, (data) => data.apiRequest('GET', '/api/app/validate'), null);
    const second = await inPage(hostDesk.page, (data) => data.apiRequest('GET', '/api/app/validate'), null);
    expect(first).toMatchObject({ ok: false, isApiResponseError: true, message: 'Account suspended.', code: 'account_suspended' });
    expect(second).toMatchObject({ ok: true, value: { valid: true, registration: { deviceId: 'cloud-device' } } });
  });

  it('the control route scripts failures for the test process and refuses pages', async () => {
    const control = (body: unknown, headers: Record<string, string> = {}) =>
      fetch(`${harness.cloud!.url}__harness/control`, { method: 'POST', body: JSON.stringify(body), headers });
    const fromPage = await control({ reset: true }, { origin: 'http://velum.localhost' });
    expect(fromPage.status).toBe(403);
    await control({ fail: [{ path: '/api/app/private-asset', status: 502, key: 'tallyquiverpro/banks/harbour.png', times: 2 }] });
    const asset = (key: string) =>
      fetch(`${harness.cloud!.url}api/app/private-asset?key=${encodeURIComponent(key)}`, { headers: { 'x-device-id': 'd' } });
    const statuses = [
      (await asset('tallyquiverpro/banks/harbour.png')).status,
      (await asset('tallyquiverpro/banks/gulf.png')).status,
      (await asset('tallyquiverpro/banks/harbour.png')).status,
      (await asset('tallyquiverpro/banks/harbour.png')).status,
      (await asset('tallyquiverpro/banks/unknown.png')).status,
    ];
    expect(statuses).toEqual([502, 200, 502, 200, 404]);
    const state = (await (await control({})).json()) as { downloads: Record<string, number> };
    expect(state.downloads['tallyquiverpro/banks/harbour.png']).toBe(1);
    await control({ reset: true });
    expect(harness.cloud!.downloads.size).toBe(0);
  });

  it('foreign images go through the configured back end’s proxy', async () => {
    const settled = await inPage(
      hostDesk.page,
      async (data) => {
        const url = data.imageProxyUrl('https://images.example/logo.png');
        const response = await fetch(url);
        return { url, type: response.headers.get('content-type') };
      },
      null,
    );
    expect(settled).toEqual({
      ok: true,
      value: {
        url: `${harness.cloud!.url}api/app/image-proxy?url=https%3A%2F%2Fimages.example%2Flogo.png`,
        type: 'image/png',
      },
    });
  });
});
