import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudBaseUrl } from '@/data/buildSettings';
import { normaliseAccountRecord } from '@/data/accountRecord';
import { useFakeBrowser } from '@/data/testing/fakeBrowser';
import { useLoopbackServer, type RecordedRequest, type ScriptedAnswer } from '@/data/testing/loopbackServer';
import { CATALOG_SYNC_EVENT, abortCatalogSync, catalogImageKeys, runWithConcurrency, syncPrivateCatalog } from './catalogSync';

const browser = useFakeBrowser();
const server = useLoopbackServer();

const record = normaliseAccountRecord({ deploymentMode: 'private', accountId: 'acct-1', deviceId: 'win-host-device' });

/** A promise the test settles by hand, to hold a worker in flight. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('runWithConcurrency', () => {
  it('keeps input order, never runs more than the limit at once, and handles an empty list', async () => {
    let inFlight = 0;
    let peak = 0;
    const results = await runWithConcurrency([50, 5, 30, 1, 20, 2, 10, 3, 7], 4, async (delay, index) => {
      inFlight += 1;
      peak = Math.max(peak, inFlight);
      await new Promise((r) => setTimeout(r, delay));
      inFlight -= 1;
      return index * 10;
    });
    expect(results).toEqual([0, 10, 20, 30, 40, 50, 60, 70, 80]);
    expect(peak).toBe(4);
    expect(await runWithConcurrency([], 4, async () => 1)).toEqual([]);
  });

  it('the first failure rejects at once, while other workers are still busy', async () => {
    const held = [deferred<number>(), deferred<number>(), deferred<number>()];
    const started: number[] = [];
    const run = runWithConcurrency([0, 1, 2, 3], 4, (item) => {
      started.push(item);
      return item === 3 ? Promise.reject(new Error('copy 3 failed')) : held[item].promise;
    });
    await expect(run).rejects.toThrow('copy 3 failed');
    expect(started).toEqual([0, 1, 2, 3]);
    held.forEach((h) => h.resolve(0));
  });
});

describe('catalog image keys', () => {
  it('bank logos first, then template image and original; blanks dropped; first occurrence kept', () => {
    const keys = catalogImageKeys({
      banks: [{ id: 'b1', name: 'A', logoKey: 'k/logo' }, { id: 'b2', name: 'B', logoKey: '' }, { id: 'b3', name: 'C' }],
      templates: [
        { imageKey: 'k/t1', originalImageKey: 'k/shared' },
        { imageKey: 'k/logo', originalImageKey: 'k/shared' },
        { imageKey: null, originalImageKey: 'k/t3' },
      ] as never,
    });
    expect(keys).toEqual(['k/logo', 'k/t1', 'k/shared', 'k/t3']);
  });
});

// The loopback server plays both the host (paths as they are) and the cloud
// service (paths under /cloud/): fetches to the build's cloud base are
// redirected to it.
describe('syncPrivateCatalog', () => {
  const realFetch = globalThis.fetch;
  let catalog: { banks: unknown[]; templates: unknown[] };
  let found: Set<string>;
  let failingDownload: string | null;
  let cloud: 'up' | 'down' | 'not the service';

  const hostUrl = () => server.baseUrl;
  const path = (request: RecordedRequest) => new URL(request.url, 'http://x').pathname;
  const keyOf = (request: RecordedRequest) => new URL(request.url, 'http://x').searchParams.get('key') ?? '';
  const events = () => browser.events.filter(([type]) => type === CATALOG_SYNC_EVENT).map(([, detail]) => detail);
  const imports = () => server.requests.filter((r) => path(r) === '/api/private/catalog-import').map((r) => JSON.parse(r.body));

  beforeEach(() => {
    catalog = {
      banks: [{ id: 'b1', name: 'Gulf', logoKey: 'tallyquiverpro/banks/gulf.png', logoUrl: 'https://cloud/gulf.png', extra: 1 }],
      templates: [
        { id: 't1', bankId: 'b1', imageKey: 'tallyquiverpro/cheques/a.png', imageUrl: 'https://cloud/a.png', originalImageKey: 'tallyquiverpro/cheques/o.png', originalImageUrl: 'https://cloud/o.png' },
        { id: 't2', bankId: 'b1', imageKey: 'tallyquiverpro/cheques/b.png', imageUrl: 'https://cloud/b.png', originalImageKey: 'tallyquiverpro/cheques/o.png', originalImageUrl: 'https://cloud/o.png' },
      ],
    };
    found = new Set();
    failingDownload = null;
    cloud = 'up';
    vi.stubGlobal('fetch', (input: string | URL, init?: RequestInit) => {
      const url = String(input);
      if (!url.startsWith(cloudBaseUrl)) return realFetch(url, init);
      // The discard port on loopback: nothing answers there.
      if (cloud === 'down') return realFetch('http://127.0.0.1:9/', init);
      return realFetch(`${server.baseUrl}cloud/${url.slice(cloudBaseUrl.length)}`, init);
    });
    server.answer((request): ScriptedAnswer => {
      switch (path(request)) {
        case '/api/private/catalog-import':
          return { body: '{"ok":true}' };
        case '/cloud/api/app/private-bootstrap':
          return cloud === 'not the service' ? { body: '<html>Sign in to the Wi-Fi</html>', contentType: 'text/html' } : { body: JSON.stringify(catalog) };
        case '/api/private/catalog-asset':
          return found.has(keyOf(request))
            ? { body: JSON.stringify({ found: true, upload: { key: 'old', url: `${hostUrl()}assets/old-${keyOf(request).split('/').pop()}` } }) }
            : { body: '{"found":false}' };
        case '/cloud/api/app/private-asset':
          if (keyOf(request) === failingDownload) return { status: 404, body: '{"error":"Catalog image not found."}' };
          return { body: 'PNGBYTES', contentType: 'image/png' };
        case '/api/app/uploads/image': {
          const name = /filename="([^"]+)"/.exec(request.body)?.[1];
          return { body: JSON.stringify({ upload: { key: `new-${name}`, url: `${hostUrl()}assets/new-${name}` } }) };
        }
        default:
          return { status: 404, body: '{"error":"no route"}' };
      }
    });
  });

  afterEach(() => {
    abortCatalogSync();
    vi.unstubAllGlobals();
  });

  it('copies each image once, reports progress, and imports the catalog with the host’s URLs', async () => {
    await syncPrivateCatalog(hostUrl(), record);
    const downloads = server.requests.filter((r) => path(r) === '/cloud/api/app/private-asset').map(keyOf);
    expect(downloads.sort()).toEqual(['tallyquiverpro/banks/gulf.png', 'tallyquiverpro/cheques/a.png', 'tallyquiverpro/cheques/b.png', 'tallyquiverpro/cheques/o.png']);
    expect(server.requests.every((r) => r.headers['x-device-id'] === 'win-host-device')).toBe(true);
    const uploadForm = server.requests.find((r) => path(r) === '/api/app/uploads/image')!.body;
    expect(uploadForm).toContain('name="catalogKey"');
    expect(events()).toEqual([
      { status: 'syncing', completed: 0, total: null },
      { status: 'syncing', completed: 0, total: 4 },
      { status: 'syncing', completed: 1, total: 4 },
      { status: 'syncing', completed: 2, total: 4 },
      { status: 'syncing', completed: 3, total: 4 },
      { status: 'syncing', completed: 4, total: 4 },
      { status: 'complete', completed: 4, total: 4 },
    ]);
    const [first, second] = imports();
    expect(first).toEqual({ registration: record });
    expect(second.banks).toEqual([{ ...catalog.banks[0] as object, logoUrl: `${hostUrl()}assets/new-gulf.png` }]);
    expect(second.templates.map((t: Record<string, string>) => [t.imageUrl, t.originalImageUrl])).toEqual([
      [`${hostUrl()}assets/new-a.png`, `${hostUrl()}assets/new-o.png`],
      [`${hostUrl()}assets/new-b.png`, `${hostUrl()}assets/new-o.png`],
    ]);
  });

  it('a second run downloads only the images the host does not hold yet', async () => {
    found = new Set(['tallyquiverpro/banks/gulf.png', 'tallyquiverpro/cheques/o.png']);
    await syncPrivateCatalog(hostUrl(), record);
    const downloads = server.requests.filter((r) => path(r) === '/cloud/api/app/private-asset').map(keyOf);
    expect(downloads.sort()).toEqual(['tallyquiverpro/cheques/a.png', 'tallyquiverpro/cheques/b.png']);
    expect(imports()[1].banks[0].logoUrl).toBe(`${hostUrl()}assets/old-gulf.png`);
  });

  it('a catalog without image keys completes at once with 0 of 0 after two imports', async () => {
    catalog = { banks: [{ id: 'b1', name: 'Plain' }], templates: [] };
    await syncPrivateCatalog(hostUrl(), record);
    expect(imports()).toHaveLength(2);
    expect(events()).toEqual([
      { status: 'syncing', completed: 0, total: null },
      { status: 'syncing', completed: 0, total: 0 },
      { status: 'complete', completed: 0, total: 0 },
    ]);
  });

  it('two calls for the same host and account share one run and one set of events', async () => {
    const first = syncPrivateCatalog(hostUrl(), record);
    const second = syncPrivateCatalog(hostUrl(), record);
    expect(second).toBe(first);
    await first;
    expect(imports()).toHaveLength(2);
    expect(events().filter((e) => (e as { status: string }).status === 'complete')).toHaveLength(1);
  });

  it('a call for another account aborts the first run, which emits nothing more and settles quietly', async () => {
    const first = syncPrivateCatalog(hostUrl(), record);
    const other = normaliseAccountRecord({ ...record, accountId: 'acct-2' });
    const second = syncPrivateCatalog(hostUrl(), other);
    await expect(first).resolves.toBeUndefined();
    await second;
    expect(events()).toEqual([
      { status: 'syncing', completed: 0, total: null },
      { status: 'syncing', completed: 0, total: null },
      { status: 'syncing', completed: 0, total: 4 },
      { status: 'syncing', completed: 1, total: 4 },
      { status: 'syncing', completed: 2, total: 4 },
      { status: 'syncing', completed: 3, total: 4 },
      { status: 'syncing', completed: 4, total: 4 },
      { status: 'complete', completed: 4, total: 4 },
    ]);
  });

  it('a failed copy ends the run with its message, stops the rest, and the next call starts afresh', async () => {
    failingDownload = 'tallyquiverpro/cheques/a.png';
    await expect(syncPrivateCatalog(hostUrl(), record)).rejects.toThrow('Catalog image not found.');
    expect(events().at(-1)).toEqual({ status: 'error', message: 'Catalog image not found.' });
    expect(imports()).toHaveLength(1);
    failingDownload = null;
    await syncPrivateCatalog(hostUrl(), record);
    expect(events().at(-1)).toEqual({ status: 'complete', completed: 4, total: 4 });
  });

  it.each(['down', 'not the service'] as const)(
    'a cloud that is %s ends the run with what failed in words, the transport’s text in the console',
    async (state) => {
      cloud = state;
      const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {});
      await expect(syncPrivateCatalog(hostUrl(), record)).rejects.toThrow('The shared bank catalog could not be reached.');
      expect(events().at(-1)).toEqual({ status: 'error', message: 'The shared bank catalog could not be reached.' });
      expect(console).toHaveBeenCalledWith('The shared bank catalog could not be reached.', expect.any(Error));
      console.mockRestore();
    },
  );

  it('a refused import without a text fails with the fixed take-over message', async () => {
    server.answer({ status: 500, body: 'not json' });
    await expect(syncPrivateCatalog(hostUrl(), record)).rejects.toThrow(
      'The Private host started but was unable to take over the account and catalog.',
    );
  });

  it('logout’s abort stops a run without an error event', async () => {
    const run = syncPrivateCatalog(hostUrl(), record);
    abortCatalogSync();
    await expect(run).resolves.toBeUndefined();
    expect(events()).toEqual([{ status: 'syncing', completed: 0, total: null }]);
  });
});
