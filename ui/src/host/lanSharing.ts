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

export function lanSharingTexts(status: { lanAccess?: unknown; lanUrl?: unknown }): LanSharingTexts {
  if (status.lanAccess !== true) return { note: `Off by default. When on, ${RISK}`, noAddress: null };
  const hasAddress = typeof status.lanUrl === 'string' && status.lanUrl !== '';
  return { note: `On: ${RISK}`, noAddress: hasAddress ? null : NO_LAN_ADDRESS };
}
