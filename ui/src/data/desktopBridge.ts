// The desktop application's command bridge as the data layer uses it: the
// shell's page-side bridge when it is there. The Node tests hand in their own.

import { hasNativeBridge, invoke } from '@/host/bridge';

export interface DesktopBridge {
  /** Rejects with the command's error text (a string), not an Error. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

export function desktopBridge(): DesktopBridge | undefined {
  return hasNativeBridge() ? { invoke: (command, args) => invoke(command, args ?? {}) } : undefined;
}
