import {
  AlertDialog,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
} from '@/kit';
import type { UpdateOffer } from './updater';

export interface UpdateDialogProps {
  update: UpdateOffer;
  installing: boolean;
  /** Share downloaded, 0 to 1; null before the download starts. */
  progress: number | null;
  error: string | null;
  onLater: () => void;
  onInstall: () => void;
}

/** The offer of a newer version, with its notes, download progress and failure. */
export function UpdateDialog({ update, installing, progress, error, onLater, onInstall }: UpdateDialogProps) {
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
          <Button variant="outline" disabled={installing} onClick={onLater}>
            Later
          </Button>
          <Button isLoading={installing} onClick={onInstall}>
            {installing ? 'Installing update' : 'Install now'}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
