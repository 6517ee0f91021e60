import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { normaliseAccountRecord } from '@/data/accountRecord';
import { readRuntimeConfig } from '@/data/runtimeConfig';
import { signIn } from '@/data/testing/accounts';
import { useFakeBrowser } from '@/data/testing/fakeBrowser';
import { useLoopbackServer, type RecordedRequest } from '@/data/testing/loopbackServer';
import type { DesktopBridge } from '@/platform/bridge';
import { storageKeys } from '@/platform/storage';
import { abortCatalogSync, syncPrivateCatalog } from './catalogSync';
import { pairWithPrivateHost } from './pairing';
import { runStartupSequence, setUpLocalPrivateHost } from './startup';

const browser = useFakeBrowser();
const server = useLoopbackServer();

const HOST_DEVICE = 'win-host-device-0001';
const path = (request: RecordedRequest) => new URL(request.url, 'http://x').pathname;
const paths = () => server.requests.map((r) => `${r.method} ${path(r)}`);

function hostBridge(lanAccess = false): DesktopBridge & { calls: unknown[][] } {
  const calls: unknown[][] = [];
  return {
    calls,
    invoke: async (command, args) => {
      calls.push([command, args]);
      if (command === 'get_machine_id') return HOST_DEVICE;
      if (command === 'get_device_name') return 'FRONT-DESK';
      return { running: true, lanAccess, bindAddress: '127.0.0.1', localUrl: server.baseUrl.replace(/\/$/, ''), lanUrl: null, dataDirectory: '/d' };
    },
  };
}

const registration = { deploymentMode: 'private', accountId: 'acct-1', deviceId: HOST_DEVICE, companyName: 'Acme' };

afterEach(() => {
  abortCatalogSync();
  vi.unstubAllEnvs();
});

/** A build that names a cloud service: only that one has a shared catalog to copy. */
const withCloudService = () => beforeEach(() => vi.stubEnv('VITE_VELLUMO_CLOUD_BASE_URL', 'http://127.0.0.1:9/'));

describe('the start-up sequence on the host’s own workstation', () => {
  withCloudService();

  it('starts the host, probes it, and starts the catalog copy when the host is not ready', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl, deviceId: HOST_DEVICE, record: { accountId: 'acct-1' } });
    server.answer((r) => {
      if (path(r) === '/api/app/validate') return { body: JSON.stringify({ valid: true, registration }) };
      if (path(r) === '/api/private/catalog-status') return { body: '{"ready":false}' };
      return { status: 503, body: '{"error":"the stand-in has no cloud"}' };
    });
    const bridge = hostBridge();
    const answer = await runStartupSequence(bridge);
    expect(answer).toEqual({ valid: true, registration });
    // The copy runs in the background; the same key joins that run, whose import the stand-in refuses.
    await expect(syncPrivateCatalog(server.baseUrl.replace(/\/$/, ''), normaliseAccountRecord(registration))).rejects.toThrow(
      'the stand-in has no cloud',
    );
    expect(bridge.calls).toEqual([['start_private_server', { lanAccess: false }]]);
    expect(paths().slice(0, 3)).toEqual(['GET /api/app/validate', 'GET /api/private/catalog-status', 'POST /api/private/catalog-import']);
    expect(server.requests[0].headers['x-device-id']).toBe(HOST_DEVICE);
    expect(browser.events.map(([type]) => type)).toContain('tallyquiverpro:private-catalog-sync');
  });

  it('a ready catalog starts no copy', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl, deviceId: HOST_DEVICE });
    server.answer((r) =>
      path(r) === '/api/app/validate' ? { body: JSON.stringify({ valid: true, registration }) } : { body: '{"ready":true}' },
    );
    await runStartupSequence(hostBridge());
    expect(paths()).toEqual(['GET /api/app/validate', 'GET /api/private/catalog-status']);
  });

  it('a host that lost its account record gets the stored one again, once, and is probed again', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl, deviceId: HOST_DEVICE, record: { accountId: 'acct-1' } });
    let imported = false;
    server.answer((r) => {
      if (path(r) === '/api/private/catalog-import') {
        imported = true;
        return { body: '{}' };
      }
      if (path(r) === '/api/private/catalog-status') return { body: '{"ready":true}' };
      return imported
        ? { body: JSON.stringify({ valid: true, registration }) }
        : { status: 403, body: '{"error":"This workstation is not paired with the Private host.","code":"registration_invalid"}' };
    });
    await runStartupSequence(hostBridge());
    expect(paths()).toEqual([
      'GET /api/app/validate',
      'POST /api/private/catalog-import',
      'GET /api/app/validate',
      'GET /api/private/catalog-status',
    ]);
    expect(JSON.parse(server.requests[1].body).registration).toMatchObject({ accountId: 'acct-1', deviceId: HOST_DEVICE });
  });

  it('a refusal that persists fails the sequence after the one re-import', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl, deviceId: HOST_DEVICE });
    server.answer((r) =>
      path(r) === '/api/private/catalog-import'
        ? { body: '{}' }
        : { status: 403, body: '{"error":"This workstation has been removed from the Private host.","code":"registration_invalid"}' },
    );
    await expect(runStartupSequence(hostBridge())).rejects.toThrow('This workstation has been removed from the Private host.');
    expect(paths()).toEqual(['GET /api/app/validate', 'POST /api/private/catalog-import', 'GET /api/app/validate']);
  });
});

describe('the start-up sequence elsewhere', () => {
  it('a paired workstation starts no host; an unreachable host fails and dispatches "unavailable"', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: 'http://127.0.0.2:9/', deviceId: 'win-desk-2' });
    const bridge = hostBridge();
    await expect(runStartupSequence(bridge)).rejects.toThrow();
    expect(bridge.calls).toEqual([]);
    expect(browser.events.map(([type]) => type)).toEqual(['tallyquiverpro:private-host-unavailable']);
  });

  it('an error answer dispatches "available" and then fails with the host’s text', async () => {
    // The IPv4-mapped form reaches the loopback server without reading as this machine's own host.
    const lanLike = server.baseUrl.replace('127.0.0.1', '[::ffff:127.0.0.1]');
    signIn(browser.storage, { mode: 'private', apiBaseUrl: lanLike, deviceId: 'win-desk-2' });
    server.answer({ status: 403, body: '{"error":"This workstation is not paired with the Private host.","code":"registration_invalid"}' });
    const bridge = hostBridge();
    await expect(runStartupSequence(bridge)).rejects.toThrow('This workstation is not paired with the Private host.');
    expect(bridge.calls).toEqual([]);
    expect(paths()).toEqual(['GET /api/app/validate']);
    expect(browser.events.map(([type]) => type)).toEqual(['tallyquiverpro:private-host-available']);
  });

  it('a host that does not start ends the sequence before any request', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl, deviceId: HOST_DEVICE });
    const failing: DesktopBridge = { invoke: async () => Promise.reject('port 3584 is in use') };
    await expect(runStartupSequence(failing)).rejects.toThrow('Unable to start the embedded Private host: port 3584 is in use');
    expect(server.requests).toHaveLength(0);
  });
});

describe('setting this computer up as the Private host', () => {
  withCloudService();

  it('starts the host, hands it the record, points the page at it and checks the catalog', async () => {
    server.answer((r) => (path(r) === '/api/private/catalog-status' ? { body: '{"ready":true}' } : { body: '{"ok":true}' }));
    const record = normaliseAccountRecord(registration);
    await setUpLocalPrivateHost(record, hostBridge(true));
    expect(paths()).toEqual(['POST /api/private/catalog-import', 'GET /api/private/catalog-status']);
    expect(JSON.parse(server.requests[0].body)).toEqual({ registration: record });
    expect(readRuntimeConfig()).toEqual({ mode: 'private', apiBaseUrl: server.baseUrl, lanSharing: true });
  });

  it('a refused hand-over fails the set-up and stores no configuration', async () => {
    server.answer({ status: 403, body: '{"error":"The catalog import is accepted only on the machine that runs the Private host."}' });
    await expect(setUpLocalPrivateHost(normaliseAccountRecord(registration), hostBridge())).rejects.toThrow(
      'The catalog import is accepted only on the machine that runs the Private host.',
    );
    expect(browser.storage.getItem(storageKeys.runtimeConfig)).toBeNull();
  });
});

describe('a build without a cloud service', () => {
  it('neither checks nor copies a catalog, at start-up or at set-up, and raises no catalog event', async () => {
    vi.stubEnv('VITE_VELLUMO_CLOUD_BASE_URL', '');
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl, deviceId: HOST_DEVICE, record: { accountId: 'acct-1' } });
    server.answer((r) =>
      path(r) === '/api/app/validate' ? { body: JSON.stringify({ valid: true, registration }) } : { body: '{"ready":false}' },
    );
    await runStartupSequence(hostBridge());
    await setUpLocalPrivateHost(normaliseAccountRecord(registration), hostBridge());
    expect(paths()).toEqual(['GET /api/app/validate', 'POST /api/private/catalog-import']);
    expect(browser.events.map(([type]) => type)).not.toContain('tallyquiverpro:private-catalog-sync');
  });
});

describe('pairing with a Private host', () => {
  const workstation: DesktopBridge = {
    invoke: async (command) => (command === 'get_machine_id' ? 'win-desk-2-guid' : 'BACK-OFFICE'),
  };

  it('sends the device identity and the code without a device header, then points the page at the host', async () => {
    server.answer({ body: JSON.stringify({ registration: { deploymentMode: 'private', deviceId: 'win-desk-2-guid' } }) });
    const address = server.baseUrl.replace('http://', '').replace(/\/$/, '');
    const answer = await pairWithPrivateHost(`${address}/somewhere?x=1`, ' 123 456 ', workstation);
    expect(answer.registration).toEqual({ deploymentMode: 'private', deviceId: 'win-desk-2-guid' });
    const [request] = server.requests;
    expect(`${request.method} ${request.url}`).toBe('POST /api/private/pair');
    expect(request.headers['x-device-id']).toBeUndefined();
    expect(JSON.parse(request.body)).toEqual({
      deviceId: 'win-desk-2-guid',
      deviceName: 'BACK-OFFICE',
      platform: expect.any(String),
      appVersion: '2.56.1',
      pairingCode: '123456',
    });
    expect(readRuntimeConfig()).toEqual({ mode: 'private', apiBaseUrl: server.baseUrl, lanSharing: false });
  });

  it('the host’s refusal fails the pairing with its text and stores nothing', async () => {
    server.answer({ status: 403, body: '{"code":"pairing_code_invalid","error":"The pairing code is incorrect."}' });
    await expect(pairWithPrivateHost(server.baseUrl, '000000', workstation)).rejects.toThrow('The pairing code is incorrect.');
    expect(browser.storage.getItem(storageKeys.runtimeConfig)).toBeNull();
  });

  it.each(['12345', '12a456', ''])('a code "%s" is refused before anything is sent', async (code) => {
    await expect(pairWithPrivateHost(server.baseUrl, code, workstation)).rejects.toThrow(
      'Enter the six-digit pairing code shown on the Private host.',
    );
    expect(server.requests).toHaveLength(0);
  });

  it.each([
    [
      'nothing answers',
      () => 'http://127.0.0.1:9/',
      () =>
        'No Private host answered at 127.0.0.1:9. Check that the host computer is switched on, that VELLUMO runs there with sharing turned on, and that both computers are on the same network.',
    ],
    [
      'something that is not a Private host answers',
      () => {
        server.answer({ body: '<html>router login</html>', contentType: 'text/html' });
        return server.baseUrl;
      },
      () =>
        `What answered at ${new URL(server.baseUrl).host} is not a VELLUMO Private host. Check the address and port against the host computer's Settings.`,
    ],
  ])('when %s the pairing says so, the transport’s text in the console', async (_case, address, text) => {
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {});
    await expect(pairWithPrivateHost(address(), '123456', workstation)).rejects.toThrow(text());
    expect(console).toHaveBeenCalledWith('Pairing with the Private host failed.', expect.any(Error));
    expect(browser.storage.getItem(storageKeys.runtimeConfig)).toBeNull();
    console.mockRestore();
  });

  it('an address that does not parse is refused before anything is sent', async () => {
    await expect(pairWithPrivateHost('http://bad host', '123456', workstation)).rejects.toThrow('Enter a valid Private host address.');
    expect(server.requests).toHaveLength(0);
  });
});

