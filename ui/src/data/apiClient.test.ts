import { describe, expect, it } from 'vitest';
import {
  ApiResponseError,
  apiRequest,
  cloudUrl,
  isPrivateDeployment,
  PRIVATE_HOST_AVAILABLE_EVENT,
  PRIVATE_HOST_UNAVAILABLE_EVENT,
  readApiResponse,
  readUploadResponse,
  resourceUrl,
  sendRequest,
} from './apiClient';
import { cloudBaseUrl } from './buildSettings';
import { storageKeys } from '@/platform/storage';
import { refusedUrl, signIn } from './testing/accounts';
import { useFakeBrowser } from './testing/fakeBrowser';
import { useLoopbackServer } from './testing/loopbackServer';

const browser = useFakeBrowser();
const server = useLoopbackServer();

function jsonResponse(status: number, body: string): Response {
  return new Response(body, { status, headers: { 'content-type': 'application/json' } });
}

describe('request composition', () => {
  it('a read carries the device id and no body or content type', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl, deviceId: 'win-1234abcd' });
    server.answer({ body: '{"banks":[]}' });
    await expect(apiRequest('GET', '/api/app/banks')).resolves.toEqual({ banks: [] });
    const [request] = server.requests;
    expect(request.method).toBe('GET');
    expect(request.url).toBe('/api/app/banks');
    expect(request.headers['x-device-id']).toBe('win-1234abcd');
    expect(request.headers['content-type']).toBeUndefined();
    expect(request.body).toBe('');
  });

  it('a delete sends its id key as a JSON body', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    server.answer({ body: '{"success":true}' });
    await apiRequest('DELETE', '/api/app/payees', { payeeId: 'p1' });
    expect(server.requests[0].method).toBe('DELETE');
    expect(server.requests[0].headers['content-type']).toBe('application/json');
    expect(server.onlyJsonBody()).toEqual({ payeeId: 'p1' });
  });

  it('without an account record nothing is sent and no event is dispatched', async () => {
    browser.storage.setItem(
      storageKeys.runtimeConfig,
      JSON.stringify({ mode: 'private', apiBaseUrl: server.baseUrl }),
    );
    await expect(apiRequest('GET', '/api/app/banks')).rejects.toThrow(new Error('This device is not registered.'));
    expect(server.requests).toHaveLength(0);
    expect(browser.events).toEqual([]);
  });

  it('the configuration is read at each request, so a new base applies to the next one', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: 'http://127.0.0.1:9/' });
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await apiRequest('GET', '/api/app/payees');
    expect(server.requests).toHaveLength(1);
  });
});

describe('request options', () => {
  it('another base and a given device id need no stored record; a query record is appended to the path', async () => {
    browser.storage.setItem(storageKeys.runtimeConfig, JSON.stringify({ mode: 'private', apiBaseUrl: await refusedUrl() }));
    server.answer({ body: '{"found":false}' });
    const answer = await apiRequest('GET', '/api/private/catalog-asset', undefined, {
      baseUrl: server.baseUrl,
      deviceId: 'win-host-device',
      query: { key: 'tallyquiverpro/banks/a b.png' },
    });
    expect(answer).toEqual({ found: false });
    expect(server.requests[0].url).toBe('/api/private/catalog-asset?key=tallyquiverpro%2Fbanks%2Fa+b.png');
    expect(server.requests[0].headers['x-device-id']).toBe('win-host-device');
  });

  it('a null device id sends no device header', async () => {
    await apiRequest('POST', '/api/private/pair', { deviceId: 'd1' }, { baseUrl: server.baseUrl, deviceId: null });
    expect(server.requests[0].headers['x-device-id']).toBeUndefined();
    expect(server.onlyJsonBody()).toEqual({ deviceId: 'd1' });
  });

  it.each([
    ['answered', async () => server.baseUrl],
    ['unreachable', refusedUrl],
  ])('a request that does not report reachability dispatches nothing when %s', async (_case, base) => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: await base() });
    await sendRequest('GET', '/api/private/catalog-status', undefined, { reportReachability: false }).catch(() => undefined);
    expect(browser.events).toEqual([]);
  });

  it('an aborted signal fails the request with the abort, reported as unreachable when it reports reachability', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl });
    const controller = new AbortController();
    controller.abort();
    const quiet = await sendRequest('GET', '/api/app/banks', undefined, { signal: controller.signal, reportReachability: false }).catch(
      (e: unknown) => e,
    );
    const reported = await apiRequest('GET', '/api/app/banks', undefined, { signal: controller.signal }).catch((e: unknown) => e);
    for (const failure of [quiet, reported]) expect(failure).toMatchObject({ name: 'AbortError' });
    expect(server.requests).toHaveLength(0);
    expect(browser.events.map(([name]) => name)).toEqual([PRIVATE_HOST_UNAVAILABLE_EVENT]);
  });
});

describe('resource URLs', () => {
  it.each([
    ['http://127.0.0.1:3584/', '/api/app/banks', 'http://127.0.0.1:3584/api/app/banks'],
    ['https://cloud.example/tenant/v1/', '/api/app/banks', 'https://cloud.example/api/app/banks'],
    ['http://192.168.1.20:3584/', '/api/app/cheque-templates?bankId=a%26b', 'http://192.168.1.20:3584/api/app/cheque-templates?bankId=a%26b'],
  ])('against %s the path %s resolves to %s', (base, path, expected) => {
    browser.storage.setItem(storageKeys.runtimeConfig, JSON.stringify({ mode: 'private', apiBaseUrl: base }));
    expect(resourceUrl(path)).toBe(expected);
  });

  it('without a stored configuration paths resolve against the cloud base', () => {
    expect(resourceUrl('/api/app/banks')).toBe(new URL('/api/app/banks', cloudBaseUrl).toString());
    expect(cloudUrl('/api/app/private-bootstrap')).toBe(new URL('/api/app/private-bootstrap', cloudBaseUrl).toString());
  });
});

describe('reachability events', () => {
  it('a private 500 answer reports the host available, not unavailable', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl });
    server.answer({ status: 500, body: '{"error":"Private host task failed: boom"}' });
    await expect(apiRequest('GET', '/api/app/banks')).rejects.toBeInstanceOf(ApiResponseError);
    expect(browser.events.map(([name]) => name)).toEqual([PRIVATE_HOST_AVAILABLE_EVENT]);
  });

  it('an unreachable private host reports unavailable with the failure message and rethrows it unchanged', async () => {
    signIn(browser.storage, { mode: 'private', apiBaseUrl: await refusedUrl() });
    const failure = await apiRequest('GET', '/api/app/banks').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(TypeError);
    expect(browser.events).toEqual([[PRIVATE_HOST_UNAVAILABLE_EVENT, { message: (failure as Error).message }]]);
  });

  it('an unreachable cloud service fails with the transport error and dispatches nothing', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: await refusedUrl() });
    await expect(apiRequest('GET', '/api/app/banks')).rejects.toBeInstanceOf(TypeError);
    expect(browser.events).toEqual([]);
  });

  it('is private only when both the record and the configuration say so', () => {
    expect(isPrivateDeployment()).toBe(false);
    signIn(browser.storage, { mode: 'private', apiBaseUrl: server.baseUrl });
    expect(isPrivateDeployment()).toBe(true);
    browser.storage.setItem(storageKeys.registration, JSON.stringify({ deploymentMode: 'cloud', deviceId: 'x' }));
    expect(isPrivateDeployment()).toBe(false);
  });
});

describe('reading answers', () => {
  it.each([
    [404, '{"error":"Bank not found."}', 'Bank not found.', null],
    [403, '{"error":"The safety password is incorrect.","code":"safety_password_invalid"}', 'The safety password is incorrect.', 'safety_password_invalid'],
    [400, '{}', 'Admin API request failed.', null],
    [400, '{"error":null,"code":null}', 'Admin API request failed.', null],
    [409, '{"error":""}', '', null],
    [500, '[]', 'Admin API request failed.', null],
  ])('status %i with %s becomes ApiResponseError %j (code %j)', async (status, body, message, code) => {
    const error = await readApiResponse(jsonResponse(status, body)).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiResponseError);
    expect(error).toMatchObject({ name: 'ApiResponseError', message, code });
  });

  it('a success answers the parsed body whole', async () => {
    await expect(readApiResponse(jsonResponse(200, '{"payee":null,"extra":1}'))).resolves.toEqual({ payee: null, extra: 1 });
  });

  it.each([
    [200, 'not json'],
    [200, ''],
    [413, 'length limit exceeded'],
  ])('status %i with a body that is not JSON fails with the parser error', async (status, body) => {
    const error = await readApiResponse(new Response(body, { status })).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(SyntaxError);
  });

  it.each([
    [415, '{"error":"Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded."}', 'Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded.'],
    [400, '{}', 'Upload request failed.'],
  ])('an upload failure %i %s is a plain Error %j', async (status, body, message) => {
    const error = await readUploadResponse(jsonResponse(status, body)).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(Error);
    expect(error).not.toBeInstanceOf(ApiResponseError);
    expect((error as Error).message).toBe(message);
  });
});
