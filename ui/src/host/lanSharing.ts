// What the Private host panel says about sharing, by the host's status.

export interface LanSharingTexts {
  /** Under the switch's label. */
  note: string;
  /** In place of the address box, when sharing is on but the computer has no LAN address. */
  noAddress: string | null;
}

const RISK = "other workstations on this network can read and write this office's cheque data over an unencrypted local connection.";

export const NO_LAN_ADDRESS =
  'This computer has no network address other workstations can reach, so none can join yet. Connect it to the ' +
  "office's network, then turn sharing off and on again.";

export const SHARING_ON = 'Other workstations on this network can now connect.';
export const SHARING_ON_NO_ADDRESS =
  "Sharing is on, but no other workstation can connect until this computer is on the office's network.";
export const SHARING_OFF = 'This host is no longer reachable from the network.';

function hasLanAddress(status: { lanUrl?: unknown }): boolean {
  return typeof status.lanUrl === 'string' && status.lanUrl !== '';
}

export function lanSharingTexts(status: { lanAccess?: unknown; lanUrl?: unknown }): LanSharingTexts {
  if (status.lanAccess !== true) return { note: `Off by default. When on, ${RISK}`, noAddress: null };
  // Without an address nobody can join yet: the note must not say they can.
  if (!hasLanAddress(status)) return { note: `On: once this computer is on the office's network, ${RISK}`, noAddress: NO_LAN_ADDRESS };
  return { note: `On: ${RISK}`, noAddress: null };
}

/** The toast after a change, by the status the host answered, and whether it is a warning. */
export function lanSharingChangedToast(status: { lanAccess?: unknown; lanUrl?: unknown }): { text: string; warning: boolean } {
  if (status.lanAccess !== true) return { text: SHARING_OFF, warning: false };
  return hasLanAddress(status) ? { text: SHARING_ON, warning: false } : { text: SHARING_ON_NO_ADDRESS, warning: true };
}
