import { desktopBridge, type DesktopBridge } from '@/platform/bridge';

/** False also where there is no window at all. */
export function isDesktopApp(bridge: DesktopBridge | undefined = desktopBridge()): boolean {
  return typeof window !== 'undefined' && bridge !== undefined;
}

function asError(failure: unknown): Error {
  if (failure instanceof Error) return failure;
  if (typeof failure === 'string') return new Error(failure);
  return new Error('Unknown browser error.');
}

/** In the desktop application through the system browser; in a browser a new context. */
export async function openExternalUrl(url: string, bridge: DesktopBridge | undefined = desktopBridge()): Promise<void> {
  try {
    if (isDesktopApp(bridge) && bridge) {
      await bridge.invoke('open_external_url', { url });
    } else {
      window.open(url, '_blank', 'noopener,noreferrer');
    }
  } catch (failure) {
    throw asError(failure);
  }
}
