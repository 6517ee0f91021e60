import { Suspense, useEffect, useRef, useState } from 'react';
import { isDesktopApp, mutationErrorMessage } from '@/data';
import { lazyScreen } from '@/kit/lazy-screen';
import {
  checkForUpdate,
  createDownloadProgress,
  downloadAndInstall,
  restartApplication,
  type UpdateOffer,
} from './updater';

// The dialog and its primitives are fetched only when a newer version is
// offered: most starts find none, and the first script stays without them.
const UpdateDialog = lazyScreen(() => import('./UpdateDialog'), 'UpdateDialog');

/**
 * Offers a newer version once per start. The root keeps one prompt for the
 * whole run; the check itself is started once per prompt, so the double
 * effect run of development mode does not ask the update service twice.
 */
export function UpdatePrompt() {
  const [update, setUpdate] = useState<UpdateOffer | null>(null);
  const [dismissed, setDismissed] = useState(false);
  const [checking, setChecking] = useState(true);
  const [installing, setInstalling] = useState(false);
  const [progress, setProgress] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);
  const check = useRef<Promise<UpdateOffer | null> | null>(null);

  useEffect(() => {
    if (!isDesktopApp()) {
      setChecking(false);
      return;
    }
    check.current ??= checkForUpdate();
    let alive = true;
    check.current.then(
      (offer) => {
        if (!alive) return;
        setUpdate(offer);
        setDismissed(false);
        setChecking(false);
      },
      (failure: unknown) => {
        // A failed check shows nothing until the next start.
        console.error('Update check failed.', failure);
        if (alive) setChecking(false);
      },
    );
    return () => {
      alive = false;
    };
  }, []);

  if (!update || checking || dismissed) return null;

  const install = async () => {
    setInstalling(true);
    setError(null);
    setProgress(0);
    const track = createDownloadProgress();
    try {
      await downloadAndInstall(update.rid, (event) => {
        const next = track(event);
        if (next !== undefined) setProgress(next);
      });
      await restartApplication();
    } catch (failure) {
      setError(mutationErrorMessage(failure, 'Update installation failed.'));
      setInstalling(false);
    }
  };

  return (
    <Suspense fallback={null}>
      <UpdateDialog
        update={update}
        installing={installing}
        progress={progress}
        error={error}
        onLater={() => setDismissed(true)}
        onInstall={() => void install()}
      />
    </Suspense>
  );
}
