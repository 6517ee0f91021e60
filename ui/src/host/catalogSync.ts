// Copies the shared catalog (banks and cheque templates with their images)
// from the cloud service into this workstation's Private host, one run at a
// time, four images at a time. No request here reports reachability, so a
// failing copy never switches the page to the unavailable screen.

import { apiRequest, sendRequest, type RequestOptions } from '@/data/apiClient';
import { cloudBaseUrl } from '@/data/buildSettings';
import { failureText, isLibraryFailure } from '@/data/failureText';
import { isObject } from '@/data/json';
import type { AccountRecord, Bank, ChequeTemplate, UploadedAsset } from '@/data/records';

export const CATALOG_SYNC_EVENT = 'tallyquiverpro:private-catalog-sync';
export const catalogSyncConcurrency = 4;

export type CatalogSyncDetail =
  | { status: 'syncing'; completed: number; total: number | null }
  | { status: 'complete'; completed: number; total: number }
  | { status: 'error'; message: string };

export interface CatalogImport {
  banks: Bank[];
  templates: ChequeTemplate[];
}

export type CatalogProgress = (completed: number, total: number) => void;

const IMPORT_REFUSED = 'The Private host started but was unable to take over the account and catalog.';

export function emitCatalogSync(detail: CatalogSyncDetail): void {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(new CustomEvent(CATALOG_SYNC_EVENT, { detail }));
}

/** The host's or the cloud's route, as the given workstation, never a reachability report. */
function catalogRequest(
  record: AccountRecord,
  baseUrl: string,
  signal?: AbortSignal,
  query?: Record<string, string>,
): RequestOptions {
  return { baseUrl, deviceId: String(record.deviceId), reportReachability: false, signal, query };
}

export function isAbortError(failure: unknown): boolean {
  return typeof failure === 'object' && failure !== null && (failure as { name?: unknown }).name === 'AbortError';
}

/** Results in input order; the first failure fails the call at once (the other workers go on). */
export function runWithConcurrency<T, R>(
  items: readonly T[],
  limit: number,
  worker: (item: T, index: number) => Promise<R>,
): Promise<R[]> {
  const results = new Array<R>(items.length);
  let cursor = 0;
  const run = async () => {
    while (cursor < items.length) {
      const index = cursor;
      cursor += 1;
      results[index] = await worker(items[index], index);
    }
  };
  const workers = Array.from({ length: Math.min(Math.max(limit, 1), items.length) }, run);
  return Promise.all(workers).then(() => results);
}

export async function fetchCatalogStatus(hostUrl: string, record: AccountRecord): Promise<boolean> {
  const answer = await apiRequest('GET', '/api/private/catalog-status', undefined, catalogRequest(record, hostUrl));
  return isObject(answer) && answer.ready === true;
}

/** A refused request's own `error` text when its body has one, else the fallback; an abort is passed on. */
async function failedResponseMessage(response: Response, fallback: string): Promise<string> {
  try {
    const answer: unknown = JSON.parse(await response.text());
    if (isObject(answer) && typeof answer.error === 'string' && answer.error !== '') return answer.error;
  } catch (failure) {
    if (isAbortError(failure)) throw failure;
  }
  return fallback;
}

export async function sendCatalogImport(
  hostUrl: string,
  record: AccountRecord,
  catalog?: CatalogImport,
  signal?: AbortSignal,
): Promise<void> {
  const body = catalog ? { registration: record, banks: catalog.banks, templates: catalog.templates } : { registration: record };
  const response = await sendRequest('POST', '/api/private/catalog-import', body, catalogRequest(record, hostUrl, signal));
  if (response.ok) return;
  throw new Error(await failedResponseMessage(response, IMPORT_REFUSED));
}

export const CLOUD_CATALOG_UNREACHABLE = 'The shared bank catalog could not be reached.';

/**
 * A request to the cloud's catalog routes. When nothing answers, or what
 * answers is not the service (a page that is not JSON), the user reads what
 * failed in words; the transport's own text goes to the console. The
 * service's own refusals and an abort pass unchanged.
 */
async function fromCloud<T>(request: () => Promise<T>): Promise<T> {
  try {
    return await request();
  } catch (failure) {
    if (isAbortError(failure) || !isLibraryFailure(failure)) throw failure;
    console.error(CLOUD_CATALOG_UNREACHABLE, failure);
    throw new Error(CLOUD_CATALOG_UNREACHABLE);
  }
}

export async function fetchPrivateBootstrap(record: AccountRecord, signal?: AbortSignal): Promise<CatalogImport> {
  const answer = await fromCloud(() =>
    apiRequest('GET', '/api/app/private-bootstrap', undefined, catalogRequest(record, cloudBaseUrl, signal)),
  );
  const banks = isObject(answer) && Array.isArray(answer.banks) ? (answer.banks as Bank[]) : [];
  const templates = isObject(answer) && Array.isArray(answer.templates) ? (answer.templates as ChequeTemplate[]) : [];
  return { banks, templates };
}

function keyText(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** Each bank's logo, then each template's image and original image; first occurrence wins. */
export function catalogImageKeys(catalog: CatalogImport): string[] {
  const keys: string[] = [];
  for (const bank of catalog.banks) keys.push(keyText(bank.logoKey) ?? '');
  for (const template of catalog.templates) {
    keys.push(keyText(template.imageKey) ?? '', keyText(template.originalImageKey) ?? '');
  }
  return [...new Set(keys.filter((key) => key !== ''))];
}

export async function copyCatalogAsset(
  hostUrl: string,
  record: AccountRecord,
  key: string,
  signal?: AbortSignal,
): Promise<UploadedAsset> {
  const lookup = await apiRequest('GET', '/api/private/catalog-asset', undefined, catalogRequest(record, hostUrl, signal, { key }));
  if (isObject(lookup) && lookup.found === true && isObject(lookup.upload)) return lookup.upload as unknown as UploadedAsset;

  const bytes = await fromCloud(async () => {
    const download = await sendRequest('GET', '/api/app/private-asset', undefined, catalogRequest(record, cloudBaseUrl, signal, { key }));
    if (!download.ok) throw new Error(await failedResponseMessage(download, 'Unable to download a Private catalog image.'));
    return download.blob();
  });
  const fileName = key.slice(key.lastIndexOf('/') + 1) || 'catalog-image';
  const form = new FormData();
  form.append('file', bytes, fileName);
  form.append('catalogKey', key);
  const answer = await apiRequest('POST', '/api/app/uploads/image', form, catalogRequest(record, hostUrl, signal));
  return (isObject(answer) ? answer.upload : undefined) as UploadedAsset;
}

function copiedUrl(copies: Map<string, UploadedAsset | undefined>, key: unknown, fallback: unknown): unknown {
  const url = typeof key === 'string' ? copies.get(key)?.url : undefined;
  return typeof url === 'string' && url !== '' ? url : fallback;
}

export async function provisionPrivateCatalog(
  hostUrl: string,
  record: AccountRecord,
  progress: CatalogProgress,
  signal: AbortSignal,
): Promise<number> {
  await sendCatalogImport(hostUrl, record, undefined, signal);
  const catalog = await fetchPrivateBootstrap(record, signal);
  const keys = catalogImageKeys(catalog);
  progress(0, keys.length);
  let finished = 0;
  const uploads = await runWithConcurrency(keys, catalogSyncConcurrency, async (key) => {
    const upload = await copyCatalogAsset(hostUrl, record, key, signal);
    finished += 1;
    progress(finished, keys.length);
    return upload;
  });
  const copies = new Map(keys.map((key, index) => [key, uploads[index]] as const));
  const banks = catalog.banks.map((bank) => ({ ...bank, logoUrl: copiedUrl(copies, bank.logoKey, bank.logoUrl) }));
  const templates = catalog.templates.map(
    (template) =>
      ({
        ...template,
        imageUrl: copiedUrl(copies, template.imageKey, template.imageUrl),
        originalImageUrl: copiedUrl(copies, template.originalImageKey, template.originalImageUrl),
      }) as ChequeTemplate,
  );
  await sendCatalogImport(hostUrl, record, { banks: banks as Bank[], templates }, signal);
  return keys.length;
}

interface ActiveCatalogSync {
  key: string;
  controller: AbortController;
  completion: Promise<void>;
}

let activeCatalogSync: ActiveCatalogSync | null = null;

/** One run per host and account; a call for another host or account aborts the running one. */
export function syncPrivateCatalog(hostUrl: string, record: AccountRecord): Promise<void> {
  const key = `${hostUrl}:${String(record.accountId)}`;
  if (activeCatalogSync?.key === key) return activeCatalogSync.completion;
  activeCatalogSync?.controller.abort();
  const controller = new AbortController();
  const run: ActiveCatalogSync = { key, controller, completion: Promise.resolve() };
  const isCurrent = () => activeCatalogSync === run;
  activeCatalogSync = run;
  emitCatalogSync({ status: 'syncing', completed: 0, total: null });
  run.completion = (async () => {
    try {
      const handled = await provisionPrivateCatalog(
        hostUrl,
        record,
        (completed, total) => {
          if (isCurrent()) emitCatalogSync({ status: 'syncing', completed, total });
        },
        controller.signal,
      );
      if (isCurrent()) emitCatalogSync({ status: 'complete', completed: handled, total: handled });
    } catch (failure) {
      if (isAbortError(failure)) return;
      if (isCurrent()) {
        emitCatalogSync({ status: 'error', message: failureText(failure, 'Private catalog synchronization failed.') });
      }
      // The copies still running would only fail the same way; the ones
      // already made are found by the look-up next time.
      controller.abort();
      throw failure;
    } finally {
      if (isCurrent()) activeCatalogSync = null;
    }
  })();
  return run.completion;
}

export function abortCatalogSync(): void {
  activeCatalogSync?.controller.abort();
  activeCatalogSync = null;
}
