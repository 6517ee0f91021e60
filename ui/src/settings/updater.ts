// The page's side of the updater and process plugins. The updater itself
// (manifest, download, signature check, install) is native; the page only
// asks, shows the offer and follows the progress.

import { Channel, invoke } from '@/platform/bridge';

/** An update the native updater offers; `rid` names it in later calls. */
export interface UpdateOffer {
  version: string;
  body: string;
  date: string | null;
  rid: number;
}

export type DownloadEvent =
  | { event: 'Started'; data?: { contentLength?: number | null } }
  | { event: 'Progress'; data?: { chunkLength?: number } }
  | { event: 'Finished' };

/** Null unless the updater offers a newer version; an answer without a version offers nothing. */
export async function checkForUpdate(): Promise<UpdateOffer | null> {
  const answer = (await invoke('plugin:updater|check')) as Partial<Record<keyof UpdateOffer, unknown>> | null;
  if (!answer || typeof answer !== 'object') return null;
  if (typeof answer.version !== 'string' || answer.version === '' || typeof answer.rid !== 'number') return null;
  return {
    version: answer.version,
    body: typeof answer.body === 'string' ? answer.body : '',
    date: typeof answer.date === 'string' ? answer.date : null,
    rid: answer.rid,
  };
}

/** Resolves once the package is downloaded, verified and installed. */
export async function downloadAndInstall(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const channel = new Channel<DownloadEvent>(onEvent);
  try {
    await invoke('plugin:updater|download_and_install', { onEvent: channel, rid });
  } finally {
    channel.close();
  }
}

export async function restartApplication(): Promise<void> {
  await invoke('plugin:process|restart');
}

/**
 * Turns the download's events into the fraction shown, 0 to 1. Without an
 * announced length the fraction stays 0 until "Finished"; chunks that add up
 * to more than the announced length never show more than the whole.
 */
export function createDownloadProgress(): (event: DownloadEvent) => number | undefined {
  let downloaded = 0;
  let total = 0;
  return (event) => {
    switch (event.event) {
      case 'Started': {
        const length = event.data?.contentLength;
        total = typeof length === 'number' && length > 0 ? length : 0;
        return 0;
      }
      case 'Progress': {
        const chunk = event.data?.chunkLength;
        downloaded += typeof chunk === 'number' && chunk > 0 ? chunk : 0;
        return total > 0 ? Math.min(downloaded / total, 1) : undefined;
      }
      case 'Finished':
        return 1;
      default:
        return undefined;
    }
  };
}
