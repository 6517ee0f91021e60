// What the page does before it shows the shell: on the host's own
// workstation it starts the embedded host, then it probes the resource API
// (5 s at most) and, on the host of a build with a cloud service, checks
// that the offline catalog is there.

import { normaliseAccountRecord, readAccountRecord } from '@/data/accountRecord';
import { apiRequest, ApiResponseError } from '@/data/apiClient';
import { hasCloudService } from '@/data/buildSettings';
import { ensurePrivateHostStarted } from '@/data/privateHost';
import type { AccountRecord } from '@/data/records';
import { isLocalPrivateHost, readRuntimeConfig, writeRuntimeConfig } from '@/data/runtimeConfig';
import { desktopBridge, type DesktopBridge } from '@/platform/bridge';
import { fetchCatalogStatus, sendCatalogImport, syncPrivateCatalog } from './catalogSync';

export const STARTUP_PROBE_TIMEOUT_MS = 5000;

export interface ProbeAnswer {
  valid: unknown;
  registration: Record<string, unknown>;
}

/** GET "/api/app/validate" through the reachability events, 5 s at most. */
export async function probe(): Promise<ProbeAnswer> {
  const answer = (await apiRequest('GET', '/api/app/validate', undefined, {
    signal: AbortSignal.timeout(STARTUP_PROBE_TIMEOUT_MS),
  })) as Partial<ProbeAnswer> | null;
  const registration = answer?.registration;
  if (typeof registration !== 'object' || registration === null || Array.isArray(registration)) {
    throw new Error('The start-up check answered no account record.');
  }
  return { valid: answer?.valid, registration };
}

/**
 * Checks the host's catalog and, when it is not ready, starts the copy in the
 * background (a failed run reports through its notice; the next start tries
 * again). A build without a cloud service has no catalog to copy: nothing is
 * asked and nothing starts.
 */
async function offerCatalogCopy(hostUrl: string, record: AccountRecord): Promise<void> {
  if (!hasCloudService()) return;
  if (await fetchCatalogStatus(hostUrl, record)) return;
  syncPrivateCatalog(hostUrl, record).catch(() => undefined);
}

export async function runStartupSequence(bridge: DesktopBridge | undefined = desktopBridge()): Promise<ProbeAnswer> {
  const record = readAccountRecord();
  const config = readRuntimeConfig();
  let localUrl: string | undefined;
  if (record?.deploymentMode === 'private' && isLocalPrivateHost(config)) {
    localUrl = (await ensurePrivateHostStarted(bridge)).localUrl;
  }
  let answer: ProbeAnswer;
  try {
    answer = await probe();
  } catch (failure) {
    // A host whose database lost its account record refuses its own
    // workstation; handing the stored record over again mends that instead of
    // leaving the office on the unavailable screen for good.
    if (!localUrl || !record || !(failure instanceof ApiResponseError) || failure.code !== 'registration_invalid') {
      throw failure;
    }
    await sendCatalogImport(localUrl, record);
    answer = await probe();
  }
  if (localUrl) await offerCatalogCopy(localUrl, normaliseAccountRecord(answer.registration));
  return answer;
}

/** Makes this workstation the Private host of a private-deployment account. */
export async function setUpLocalPrivateHost(
  record: AccountRecord,
  bridge: DesktopBridge | undefined = desktopBridge(),
): Promise<void> {
  const status = await ensurePrivateHostStarted(bridge);
  await sendCatalogImport(status.localUrl, record);
  writeRuntimeConfig({ mode: 'private', apiBaseUrl: status.localUrl, lanSharing: status.lanAccess === true });
  // The host's own localUrl, as the start-up sequence uses it, so that the
  // next start-up joins this run instead of replacing it.
  await offerCatalogCopy(status.localUrl, record);
}
