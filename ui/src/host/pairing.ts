// A workstation joins the office's Private host once, with the address and
// the six-digit code that the host's own Settings panel shows. Its request
// reports no reachability: a failed pairing must not switch the page to the
// unavailable screen.

import { apiRequest } from '@/data/apiClient';
import { resolveDeviceIdentity } from '@/data/deviceIdentity';
import { writeRuntimeConfig } from '@/data/runtimeConfig';
import { desktopBridge, type DesktopBridge } from '@/platform/bridge';
import { normalisePrivateHostAddress } from './hostAddress';

export interface PairingAnswer {
  registration: Record<string, unknown>;
}

/** Spaces and dashes are how people copy a code off a screen; anything else is a typo. */
export function normalisePairingCode(text: string): string {
  const code = text.replace(/[\s-]/g, '');
  if (!/^\d{6}$/.test(code)) throw new Error('Enter the six-digit pairing code shown on the Private host.');
  return code;
}

export async function pairWithPrivateHost(
  address: string,
  pairingCode: string,
  bridge: DesktopBridge | undefined = desktopBridge(),
): Promise<PairingAnswer> {
  const identity = await resolveDeviceIdentity(bridge);
  const hostUrl = normalisePrivateHostAddress(address);
  const code = normalisePairingCode(pairingCode);
  // Sent without a device header: the host does not know this workstation yet.
  const answer = (await apiRequest(
    'POST',
    '/api/private/pair',
    { ...identity, pairingCode: code },
    { baseUrl: hostUrl, deviceId: null, reportReachability: false },
  )) as Partial<PairingAnswer> | null;
  const registration = answer?.registration;
  // Without a record the workstation would go on as nobody: refuse before anything is stored.
  if (typeof registration !== 'object' || registration === null || Array.isArray(registration)) {
    throw new Error('The Private host did not answer a workstation record.');
  }
  writeRuntimeConfig({ mode: 'private', apiBaseUrl: hostUrl, lanSharing: false });
  return { registration };
}
