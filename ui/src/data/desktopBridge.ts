// The desktop application's command bridge as the data layer uses it. The
// bridge itself belongs to the shell; this adapter only gives the data layer
// one seam to reach it, which the Node tests replace.

export interface DesktopBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

export function desktopBridge(): DesktopBridge | undefined {
  return undefined;
}
