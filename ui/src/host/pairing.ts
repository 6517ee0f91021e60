// A workstation joins the office's Private host once, with the address and
// the six-digit code that the host's own Settings panel shows. Its request
// reports no reachability: a failed pairing must not switch the page to the
// unavailable screen.

import { apiRequest } from '@/data/apiClient';
import { resolveDeviceIdentity } from '@/data/deviceIdentity';
import { isLibraryFailure } from '@/data/failureText';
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

/** What the user reads when nothing, or something else, answers at the address typed. */
function pairingFailureText(hostUrl: string, failure: unknown): string | null {
  const at = new URL(hostUrl).host;
  if (failure instanceof SyntaxError) {
    return `What answered at ${at} is not a VELLUMO Private host. Check the address and port against the host computer's Settings.`;
  }
  if (isLibraryFailure(failure)) {
    return (
      `No Private host answered at ${at}. Check that the host computer is switched on, that VELLUMO runs there with ` +
      'sharing turned on, and that both computers are on the same network.'
    );
  }
  return null;
}

/** The host's own refusals pass as they are; the transport's text goes to the console. */
async function askHost<T>(hostUrl: string, request: () => Promise<T>): Promise<T> {
  try {
    return await request();
  } catch (failure) {
    const text = pairingFailureText(hostUrl, failure);
    if (text === null) throw failure;
    console.error('Pairing with the Private host failed.', failure);
    throw new Error(text);
  }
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
  const answer = (await askHost(hostUrl, () =>
    apiRequest('POST', '/api/private/pair', { ...identity, pairingCode: code }, { baseUrl: hostUrl, deviceId: null, reportReachability: false }),
  )) as Partial<PairingAnswer> | null;
  const registration = answer?.registration;
  // Without a record the workstation would go on as nobody: refuse before anything is stored.
  if (typeof registration !== 'object' || registration === null || Array.isArray(registration)) {
    throw new Error('The Private host did not answer a workstation record.');
  }
  writeRuntimeConfig({ mode: 'private', apiBaseUrl: hostUrl, lanSharing: false });
  return { registration };
}
