import { LoaderCircleIcon, TriangleAlertIcon } from 'lucide-react';
import type { CatalogSyncDetail } from './catalogSync';

export type CatalogSyncStatus = Exclude<CatalogSyncDetail, { status: 'complete' }> | null;

export function catalogSyncTexts(status: Exclude<CatalogSyncDetail, { status: 'complete' }>): { title: string; text: string } {
  if (status.status === 'error') {
    // Transport failures ("Load failed", "Failed to fetch") carry no full stop of their own.
    const sentence = /[.!?]$/.test(status.message) ? status.message : `${status.message}.`;
    return { title: 'Catalog download paused', text: `${sentence} It will retry the next time VELLUMO starts.` };
  }
  if (status.total === null) return { title: 'Preparing offline catalog', text: 'Checking banks and cheque templates…' };
  return {
    title: 'Preparing offline catalog',
    text: `Downloading bank and cheque assets ${status.completed} of ${status.total}`,
  };
}

export function CatalogSyncBanner({ status }: { status: CatalogSyncStatus }) {
  if (!status) return null;
  const { title, text } = catalogSyncTexts(status);
  const Icon = status.status === 'error' ? TriangleAlertIcon : LoaderCircleIcon;
  return (
    <div
      role="status"
      aria-live="polite"
      data-testid="catalog-sync-banner"
      className="fixed top-4 right-4 z-[90] flex w-96 max-w-[calc(100vw-2rem)] gap-3 rounded-xl border border-border bg-card p-3 text-card-foreground shadow-lg"
    >
      <Icon
        aria-hidden="true"
        className={status.status === 'error' ? 'mt-0.5 size-5 shrink-0 text-amber-500' : 'mt-0.5 size-5 shrink-0 animate-spin text-theme-600'}
      />
      <div className="min-w-0">
        <div className="text-sm font-semibold">{title}</div>
        <div className="text-sm text-muted-foreground">{text}</div>
      </div>
    </div>
  );
}
