import { useEffect, useRef, useState } from 'react';
import { isDesktopApp, mutationErrorMessage } from '@/data';
import {
  AlertDialog,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
} from '@/kit';
import {
  checkForUpdate,
  createDownloadProgress,
  downloadAndInstall,
  restartApplication,
  type UpdateOffer,
} from './updater';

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

  const description = `Version ${update.version} is ready to install.${update.body !== '' ? ` ${update.body}` : ''}`;
  return (
    <AlertDialog open onOpenChange={() => undefined}>
      <AlertDialogContent data-slot="update-prompt" onEscapeKeyDown={(event) => event.preventDefault()}>
        <AlertDialogHeader>
          <AlertDialogTitle>Update available</AlertDialogTitle>
          {/* Release notes are shown as text, never as markup. */}
          <AlertDialogDescription className="whitespace-pre-line">{description}</AlertDialogDescription>
        </AlertDialogHeader>
        {error !== null ? (
          <p role="alert" className="rounded-2xl bg-destructive/10 p-3 text-sm text-destructive">
            {error}
          </p>
        ) : null}
        {progress !== null ? (
          <p data-slot="update-progress" className="text-sm text-muted-foreground">
            {Math.round(progress * 100)}% downloaded
          </p>
        ) : null}
        <AlertDialogFooter>
          <Button variant="outline" disabled={installing} onClick={() => setDismissed(true)}>
            Later
          </Button>
          <Button isLoading={installing} onClick={() => void install()}>
            {installing ? 'Installing update' : 'Install now'}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
