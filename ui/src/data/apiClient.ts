// The one way the page sends a request, to its resource API, to a Private
// host it pairs with or fills, or to the cloud's catalog routes: URL,
// identification header, JSON or form bodies, reachability, and the error an
// unsuccessful answer becomes. It keeps no state: the base URL and the device
// id are read when each request starts.

import { readAccountRecord } from './accountRecord';
import { cloudBaseUrl } from './buildSettings';
import { isObject } from './json';
import { readRuntimeConfig } from './runtimeConfig';

export const PRIVATE_HOST_UNAVAILABLE_EVENT = 'tallyquiverpro:private-host-unavailable';
export const PRIVATE_HOST_AVAILABLE_EVENT = 'tallyquiverpro:private-host-available';

export class ApiResponseError extends Error {
  readonly code: string | null;

  constructor(message: string, code: string | null) {
    super(message);
    this.name = 'ApiResponseError';
    this.code = code;
  }
}

/** Paths are absolute, so they replace whatever path the base carries. */
export function resourceUrl(path: string): string {
  return new URL(path, readRuntimeConfig().apiBaseUrl).toString();
}

/** For the routes that only the cloud service answers. */
export function cloudUrl(path: string): string {
  return new URL(path, cloudBaseUrl).toString();
}

function deviceHeader(deviceId: string): Record<string, string> {
  return { 'X-Device-Id': deviceId };
}

export function identificationHeaders(): Record<string, string> {
  const record = readAccountRecord();
  if (!record) throw new Error('This device is not registered.');
  return deviceHeader(String(record.deviceId));
}

export function isPrivateDeployment(): boolean {
  const record = readAccountRecord();
  return record?.deploymentMode === 'private' && readRuntimeConfig().mode === 'private';
}

export type HostReachabilityEvent = typeof PRIVATE_HOST_UNAVAILABLE_EVENT | typeof PRIVATE_HOST_AVAILABLE_EVENT;

export function emitHostReachability(eventName: HostReachabilityEvent, failure?: unknown): void {
  if (typeof window === 'undefined' || !isPrivateDeployment()) return;
  if (eventName === PRIVATE_HOST_UNAVAILABLE_EVENT) {
    const message =
      failure instanceof Error && failure.message !== '' ? failure.message : 'The Private host could not be reached.';
    window.dispatchEvent(new CustomEvent(eventName, { detail: { message } }));
  } else {
    window.dispatchEvent(new CustomEvent(eventName));
  }
}

export function emitHostUnavailable(failure: unknown): void {
  emitHostReachability(PRIVATE_HOST_UNAVAILABLE_EVENT, failure);
}

export function emitHostAvailable(): void {
  emitHostReachability(PRIVATE_HOST_AVAILABLE_EVENT);
}

/** Any HTTP answer, whatever its status, shows the host is reachable. */
export async function fetchWithReachability(url: string, init?: RequestInit): Promise<Response> {
  let response: Response;
  try {
    response = await fetch(url, init);
  } catch (failure) {
    emitHostUnavailable(failure);
    throw failure;
  }
  emitHostAvailable();
  return response;
}

function bodyField(body: unknown, key: string): unknown {
  return isObject(body) ? body[key] : undefined;
}

/** A body that is not JSON fails with the parser's error, whatever the status. */
export async function readApiResponse(response: Response): Promise<unknown> {
  const body: unknown = JSON.parse(await response.text());
  if (!response.ok) {
    const error = bodyField(body, 'error');
    const code = bodyField(body, 'code');
    throw new ApiResponseError(
      error === undefined || error === null ? 'Admin API request failed.' : String(error),
      code === undefined || code === null ? null : String(code),
    );
  }
  return body;
}

export async function readUploadResponse(response: Response): Promise<unknown> {
  const body: unknown = JSON.parse(await response.text());
  if (!response.ok) {
    const error = bodyField(body, 'error');
    throw new Error(error === undefined || error === null ? 'Upload request failed.' : String(error));
  }
  return body;
}

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'DELETE';

export interface RequestOptions {
  /** Appended to the URL; a query written into the path stays as it is. */
  query?: URLSearchParams | Record<string, string>;
  /** What the path resolves against: the runtime configuration's `apiBaseUrl` when not given. */
  baseUrl?: string;
  /**
   * The `X-Device-Id` sent: the stored account record's when not given (and
   * no record fails the request), this one when given, none when null.
   */
  deviceId?: string | null;
  /**
   * Whether the request reports the host's reachability (default true). The
   * Private host client's own requests (pairing, the catalog) say false: a
   * failed copy must not switch the page to the unavailable screen.
   */
  reportReachability?: boolean;
  signal?: AbortSignal;
}

/**
 * The one request function; every request of the page goes through it.
 * Order matters: the URL and the headers are built before anything is sent,
 * so a workstation without an account record fails without a request and
 * without a reachability event. A body is sent as JSON, a form as it is (it
 * sets its own boundary header). Answers the response, whatever its status.
 */
export async function sendRequest(
  method: HttpMethod,
  path: string,
  body?: unknown,
  options: RequestOptions = {},
): Promise<Response> {
  const url = new URL(options.baseUrl === undefined ? resourceUrl(path) : new URL(path, options.baseUrl));
  if (options.query) {
    const query = options.query instanceof URLSearchParams ? options.query : Object.entries(options.query);
    for (const [key, value] of query) url.searchParams.append(key, value);
  }
  const headers: Record<string, string> =
    options.deviceId === undefined ? identificationHeaders() : options.deviceId === null ? {} : deviceHeader(options.deviceId);
  const init: RequestInit = { method, headers };
  if (body instanceof FormData) {
    init.body = body;
  } else if (body !== undefined) {
    headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  if (options.signal) init.signal = options.signal;
  return options.reportReachability === false ? fetch(url.toString(), init) : fetchWithReachability(url.toString(), init);
}

/** A request whose answer is read as JSON: the parsed body, or `ApiResponseError`. */
export async function apiRequest(method: HttpMethod, path: string, body?: unknown, options?: RequestOptions): Promise<unknown> {
  return readApiResponse(await sendRequest(method, path, body, options));
}
