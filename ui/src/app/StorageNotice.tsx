import { TriangleAlertIcon, XIcon } from 'lucide-react';
import { useState } from 'react';
import { Button } from '@/kit';

export const SETTINGS_NOT_SAVED = 'Settings cannot be saved on this computer.';
export const STORAGE_REFUSED_REASON =
  'VELLUMO could not write to its storage here, so sign-in and print settings made now are lost when it closes.';
export const STORAGE_FULL_REASON =
  "VELLUMO's storage on this computer is full, so sign-in and print settings made now are lost when it closes.";

/**
 * Shown when the page could not write its local storage at start: the page
 * works, but what it keeps there (sign-in, device, print settings) will not
 * survive a restart, and the user has to know before relying on it.
 */
export function StorageNotice({ reason }: { reason: string }) {
  const [open, setOpen] = useState(true);
  if (!open) return null;
  return (
    <div
      role="alert"
      data-slot="storage-notice"
      className="fixed right-4 bottom-4 z-[60] flex max-w-md items-start gap-3 rounded-2xl border border-amber-300 bg-amber-50 p-4 text-sm text-amber-900 shadow-surface-xl"
    >
      <TriangleAlertIcon aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
      <div className="grid gap-1">
        <p className="font-semibold">{SETTINGS_NOT_SAVED}</p>
        <p>{reason}</p>
      </div>
      <Button variant="ghost" size="icon-sm" aria-label="Dismiss" className="-mt-1 -mr-1 shrink-0" onClick={() => setOpen(false)}>
        <XIcon />
      </Button>
    </div>
  );
}
