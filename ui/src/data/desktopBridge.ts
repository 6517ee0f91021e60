// The desktop application's command bridge as the data layer uses it: the
// object the shell's document-start script puts on the window. The data
// layer only needs `invoke`; the Node tests hand in their own.

export interface DesktopBridge {
  /** Rejects with the command's error text (a string), not an Error. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

export function desktopBridge(): DesktopBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const bridge = (window as { __VELLUMO_BRIDGE__?: DesktopBridge }).__VELLUMO_BRIDGE__;
  return bridge && typeof bridge.invoke === 'function' ? bridge : undefined;
}
