import { LoaderCircleIcon, TriangleAlertIcon, XIcon } from 'lucide-react';
import { cn } from '@/kit';
import type { CatalogSyncDetail } from './catalogSync';

export type CatalogSyncStatus = Exclude<CatalogSyncDetail, { status: 'complete' }> | null;

export function catalogSyncTexts(status: Exclude<CatalogSyncDetail, { status: 'complete' }>): { title: string; text: string } {
  if (status.status === 'error') {
    // A service's own text may come without a full stop.
    const sentence = /[.!?]$/.test(status.message) ? status.message : `${status.message}.`;
    return { title: 'Catalog download paused', text: `${sentence} It will retry the next time VELLUMO starts.` };
  }
  if (status.total === null) return { title: 'Preparing offline catalog', text: 'Checking banks and cheque templates…' };
  return {
    title: 'Preparing offline catalog',
    text: `Downloading bank and cheque assets ${status.completed} of ${status.total}`,
  };
}

/**
 * Where the notice stands: "inline" heads the shell's main column, so the
 * content below it moves down instead of being covered; "corner" floats in
 * the bottom right corner of the full-window screens, under any dialog.
 */
export type CatalogSyncPlacement = 'inline' | 'corner';

export function CatalogSyncBanner({
  status,
  placement,
  onClose,
}: {
  status: CatalogSyncStatus;
  placement: CatalogSyncPlacement;
  onClose: () => void;
}) {
  if (!status) return null;
  const { title, text } = catalogSyncTexts(status);
  const Icon = status.status === 'error' ? TriangleAlertIcon : LoaderCircleIcon;
  return (
    <div
      role="status"
      aria-live="polite"
      data-testid="catalog-sync-banner"
      data-placement={placement}
      className={cn(
        'flex gap-3 rounded-xl border border-border bg-card p-3 text-card-foreground',
        placement === 'inline' ? 'mx-4 mt-4 shrink-0 shadow-sm' : 'fixed right-4 bottom-4 z-40 w-96 max-w-[calc(100vw-2rem)] shadow-lg',
      )}
    >
      <Icon
        aria-hidden="true"
        className={status.status === 'error' ? 'mt-0.5 size-5 shrink-0 text-amber-500' : 'mt-0.5 size-5 shrink-0 animate-spin text-theme-600'}
      />
      <div className="min-w-0 flex-1">
        <div className="text-sm font-semibold">{title}</div>
        <div className="text-sm text-muted-foreground">{text}</div>
      </div>
      <button
        type="button"
        aria-label="Close the catalog notice"
        title="Close"
        onClick={onClose}
        className="inline-flex size-7 shrink-0 items-center justify-center rounded-lg text-muted-foreground hover:bg-muted hover:text-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:outline-none"
      >
        <XIcon aria-hidden="true" className="size-4" />
      </button>
    </div>
  );
}
