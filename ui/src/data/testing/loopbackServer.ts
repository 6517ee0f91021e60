// A real HTTP server on 127.0.0.1, port 0, that records every request and
// answers what the test scripted (by default 200 {}).

import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, beforeEach } from 'vitest';

export interface RecordedRequest {
  method: string;
  url: string;
  headers: IncomingHttpHeaders;
  body: string;
}

export interface ScriptedAnswer {
  status?: number;
  body?: string;
  contentType?: string;
}

export interface LoopbackServer {
  /** "http://127.0.0.1:<port>/" */
  baseUrl: string;
  port: number;
  requests: RecordedRequest[];
  /** A function may answer later (a promise), to hold a request while the test acts. */
  answer(next: ScriptedAnswer | ((request: RecordedRequest) => ScriptedAnswer | Promise<ScriptedAnswer>)): void;
  /** The JSON body of the only request so far. */
  onlyJsonBody(): unknown;
}

/** `cors`: answer any origin, for suites whose fetch enforces CORS (happy-dom). */
export function useLoopbackServer(options: { cors?: boolean } = {}): LoopbackServer {
  let server: Server;
  let responder: (request: RecordedRequest) => ScriptedAnswer | Promise<ScriptedAnswer> = () => ({});
  const handle: LoopbackServer = {
    baseUrl: '',
    port: 0,
    requests: [],
    answer(next) {
      responder = typeof next === 'function' ? next : () => next;
    },
    onlyJsonBody() {
      if (handle.requests.length !== 1) throw new Error(`expected one request, saw ${handle.requests.length}`);
      return JSON.parse(handle.requests[0].body);
    },
  };
  beforeAll(async () => {
    server = createServer((req, res) => {
      if (options.cors) {
        res.setHeader('access-control-allow-origin', '*');
        res.setHeader('access-control-allow-headers', 'content-type,x-device-id');
        res.setHeader('access-control-allow-methods', 'GET,POST,PUT,DELETE,OPTIONS');
        if (req.method === 'OPTIONS') {
          res.writeHead(204).end();
          return;
        }
      }
      const chunks: Buffer[] = [];
      req.on('data', (chunk: Buffer) => chunks.push(chunk));
      req.on('end', () => {
        const recorded = {
          method: req.method ?? '',
          url: req.url ?? '',
          headers: req.headers,
          body: Buffer.concat(chunks).toString('utf8'),
        };
        handle.requests.push(recorded);
        void Promise.resolve(responder(recorded)).then((answer) => {
          res.writeHead(answer.status ?? 200, { 'content-type': answer.contentType ?? 'application/json' });
          res.end(answer.body ?? '{}');
        });
      });
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    handle.port = (server.address() as AddressInfo).port;
    handle.baseUrl = `http://127.0.0.1:${handle.port}/`;
  });
  beforeEach(() => {
    handle.requests.length = 0;
    responder = () => ({});
  });
  afterAll(async () => {
    server.closeAllConnections();
    await new Promise<void>((resolve) => server.close(() => resolve()));
  });
  return handle;
}
