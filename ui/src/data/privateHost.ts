// The embedded Private host as its own workstation reaches it: the three
// lifecycle commands through the desktop shell's command bridge, and the
// pairing code that the host shows to the office's other workstations.

import { desktopBridge, NO_BRIDGE_ERROR, type DesktopBridge } from '@/platform/bridge';
import { apiRequest } from './apiClient';
import { isObject } from './json';
import type { PrivateHostStatus } from './records';
import { readRuntimeConfig, setLanSharingFlag } from './runtimeConfig';

function asError(failure: unknown, prefix: string): Error {
  if (failure instanceof Error) return failure;
  return new Error(`${prefix}${String(failure)}`);
}

async function callHost(bridge: DesktopBridge | undefined, command: string, args?: Record<string, unknown>) {
  if (!bridge) throw NO_BRIDGE_ERROR;
  return (await bridge.invoke(command, args ?? {})) as PrivateHostStatus;
}

export async function startPrivateHost(
  lanAccess = false,
  bridge: DesktopBridge | undefined = desktopBridge(),
): Promise<PrivateHostStatus> {
  try {
    return await callHost(bridge, 'start_private_server', { lanAccess });
  } catch (failure) {
    throw asError(failure, 'Unable to start the embedded Private host: ');
  }
}

/** Safe at every start-up and retry: a running host with the same LAN setting is kept. */
export async function ensurePrivateHostStarted(
  bridge: DesktopBridge | undefined = desktopBridge(),
): Promise<PrivateHostStatus & { localUrl: string }> {
  const status = await startPrivateHost(readRuntimeConfig().lanSharing, bridge);
  if (!status || status.running !== true || typeof status.localUrl !== 'string' || status.localUrl === '') {
    throw new Error('The embedded Private host did not start.');
  }
  return status as PrivateHostStatus & { localUrl: string };
}

/**
 * The stored flag is written first so the next start uses the user's choice.
 * A failed restart has already stopped the host, and the root's retry starts
 * it again with the stored flag, so after a failure sharing stays on only
 * when both the old and the new choice say on: a failed "off" stays off
 * (writing back the old "on" would share the office's data on the LAN
 * against the user's last choice), and a failed "on" goes back to off, as
 * the switch still shows.
 */
export async function setPrivateHostLanSharing(
  flag: boolean,
  bridge: DesktopBridge | undefined = desktopBridge(),
): Promise<PrivateHostStatus> {
  const previous = readRuntimeConfig().lanSharing;
  setLanSharingFlag(flag);
  try {
    return await startPrivateHost(flag, bridge);
  } catch (failure) {
    setLanSharingFlag(previous && flag);
    throw failure;
  }
}

export async function getPrivateHostStatus(bridge: DesktopBridge | undefined = desktopBridge()): Promise<PrivateHostStatus> {
  try {
    return await callHost(bridge, 'private_server_status');
  } catch (failure) {
    throw asError(failure, 'Unable to read the Private host status: ');
  }
}

export async function stopPrivateHost(bridge: DesktopBridge | undefined = desktopBridge()): Promise<PrivateHostStatus> {
  try {
    return await callHost(bridge, 'stop_private_server');
  } catch (failure) {
    throw asError(failure, 'Unable to stop the embedded Private host: ');
  }
}

/** The code rotates after every pairing; an answer without one reads as no code. */
export async function readPairingCode(): Promise<string> {
  const answer = await apiRequest('GET', '/api/private/pairing-code');
  return isObject(answer) && typeof answer.code === 'string' ? answer.code : '';
}
