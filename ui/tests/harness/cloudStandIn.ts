// A loopback stand-in for the maker's cloud service, which is not part of
// this system: the cloud-only routes the page calls, CORS for the page's
// origin, and a control route through which a test scripts failures and
// reads what was asked. Every list it keeps is bounded.

import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { cloudCatalog, catalogKeys } from './cloudCatalog';
import { CLOUD_STAND_IN_PORT, CLOUD_STAND_IN_URL, PAGE_ORIGIN } from './paths';
import { makePng } from './png';

const MAX_LOGGED_REQUESTS = 500;
const MAX_BODY_BYTES = 1_048_576;

export interface ScriptedFailure {
  /** Path without query, e.g. "/api/app/private-asset". */
  path: string;
  status: number;
  body?: unknown;
  /** How many requests fail before the route answers normally again (default 1). */
  times?: number;
  /** Only requests whose query parameter `key` equals this. */
  key?: string;
}

export interface CloudRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  deviceId: string | null;
}

export interface CloudStandIn {
  url: string;
  requests: CloudRequest[];
  downloads: Map<string, number>;
  /** The release manifest GET /api/updates/latest answers; none: 204. */
  manifest: unknown;
  /** The account record GET /api/app/validate answers, with the caller's device id. */
  registration: Record<string, unknown>;
  fail(failure: ScriptedFailure): void;
  reset(): void;
  /** The image bytes the stand-in serves for a catalog key. */
  assetBytes(key: string): Buffer;
  close(): Promise<void>;
}

function sendJson(res: ServerResponse, status: number, body: unknown): void {
  res.writeHead(status, { 'content-type': 'application/json' });
  res.end(JSON.stringify(body));
}

/** Distinct sizes per key, so a wrong copy shows in the bytes. */
function pngForKey(key: string): Buffer {
  let hash = 0;
  for (const char of key) hash = (hash * 31 + char.charCodeAt(0)) >>> 0;
  return makePng(8 + (hash % 17), 4 + (hash % 5), [hash & 0xff, (hash >>> 8) & 0xff, (hash >>> 16) & 0xff]);
}

async function readBody(req: IncomingMessage): Promise<string> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req as AsyncIterable<Buffer>) {
    size += chunk.length;
    if (size > MAX_BODY_BYTES) throw new Error('body too large');
    chunks.push(chunk);
  }
  return Buffer.concat(chunks).toString('utf8');
}

export async function startCloudStandIn(): Promise<CloudStandIn> {
  const known = new Set(catalogKeys());
  let failures: Array<Required<Omit<ScriptedFailure, 'key' | 'body'>> & Pick<ScriptedFailure, 'key' | 'body'>> = [];
  const standIn: CloudStandIn = {
    url: CLOUD_STAND_IN_URL,
    requests: [],
    downloads: new Map(),
    manifest: undefined,
    registration: { deploymentMode: 'cloud', appType: 'REAL_ESTATE', accountId: 'cloud-account-1', accountName: 'Cloud Office' },
    fail(failure) {
      failures.push({ times: 1, ...failure });
    },
    reset() {
      failures = [];
      standIn.requests.length = 0;
      standIn.downloads.clear();
    },
    assetBytes: pngForKey,
    close: async () => {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };

  const handle = async (req: IncomingMessage, res: ServerResponse) => {
    const url = new URL(req.url ?? '/', CLOUD_STAND_IN_URL);
    const origin = req.headers.origin;
    if (origin === PAGE_ORIGIN) {
      res.setHeader('access-control-allow-origin', origin);
      res.setHeader('vary', 'origin');
    }
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        'access-control-allow-methods': 'GET,POST,PUT,DELETE,OPTIONS',
        'access-control-allow-headers': 'content-type,x-device-id',
      });
      res.end();
      return;
    }
    const query = Object.fromEntries(url.searchParams);
    const deviceHeader = req.headers['x-device-id'];
    const deviceId = typeof deviceHeader === 'string' ? deviceHeader : null;

    // The control route is for the test process only, never for a page.
    if (url.pathname === '/__harness/control') {
      if (origin !== undefined) return sendJson(res, 403, { error: 'control is not for pages' });
      const body = JSON.parse((await readBody(req)) || '{}') as { reset?: boolean; fail?: ScriptedFailure[] };
      if (body.reset) standIn.reset();
      for (const failure of body.fail ?? []) standIn.fail(failure);
      return sendJson(res, 200, { downloads: Object.fromEntries(standIn.downloads), requests: standIn.requests });
    }

    if (standIn.requests.length < MAX_LOGGED_REQUESTS) {
      standIn.requests.push({ method: req.method ?? '', path: url.pathname, query, deviceId });
    }
    const failure = failures.find((f) => f.path === url.pathname && (f.key === undefined || f.key === query.key));
    if (failure) {
      failure.times -= 1;
      if (failure.times <= 0) failures = failures.filter((f) => f !== failure);
      return sendJson(res, failure.status, failure.body ?? {});
    }

    if (req.method === 'GET' && url.pathname === '/api/updates/latest') {
      if (standIn.manifest === undefined) {
        res.writeHead(204).end();
        return;
      }
      return sendJson(res, 200, standIn.manifest);
    }
    if (req.method === 'GET' && url.pathname === '/api/app/image-proxy') {
      if (!query.url) return sendJson(res, 400, { error: 'url is required.' });
      res.writeHead(200, { 'content-type': 'image/png' });
      res.end(pngForKey(query.url));
      return;
    }
    // The catalog routes, like the whole cloud API, want a device id.
    if (!deviceId) return sendJson(res, 403, { error: 'This device is not registered.', code: 'registration_invalid' });
    if (req.method === 'GET' && url.pathname === '/api/app/validate') {
      return sendJson(res, 200, { valid: true, registration: { ...standIn.registration, deviceId } });
    }
    if (req.method === 'GET' && url.pathname === '/api/app/private-bootstrap') {
      return sendJson(res, 200, cloudCatalog());
    }
    if (req.method === 'GET' && url.pathname === '/api/app/private-asset') {
      const key = query.key ?? '';
      if (!known.has(key)) return sendJson(res, 404, { error: 'Catalog image not found.' });
      standIn.downloads.set(key, (standIn.downloads.get(key) ?? 0) + 1);
      res.writeHead(200, { 'content-type': 'image/png' });
      res.end(pngForKey(key));
      return;
    }
    return sendJson(res, 404, { error: 'Not found.' });
  };

  const server: Server = createServer((req, res) => {
    handle(req, res).catch((error: unknown) => sendJson(res, 500, { error: String(error) }));
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(CLOUD_STAND_IN_PORT, '127.0.0.1', () => resolve());
  });
  return standIn;
}
