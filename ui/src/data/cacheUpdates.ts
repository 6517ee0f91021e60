// Edits of cached answers that several writes share.

import type { QueryClient } from '@tanstack/react-query';
import { bankQueries, chequeTemplateQueries, paymentVoucherQueries, templateOverrideQueries } from './queries';
import type { PaymentVoucher, TemplateOverride } from './records';

export function setCachedTemplateOverride(client: QueryClient, templateId: string, override: TemplateOverride | null): void {
  client.setQueryData(templateOverrideQueries.detail(templateId).queryKey, { override });
}

/** A new voucher goes first in the cached list unless a voucher with its id is there already. */
export function putCachedPaymentVoucher(client: QueryClient, voucher: PaymentVoucher): void {
  client.setQueryData(paymentVoucherQueries.list().queryKey, (cached) => {
    if (!cached) return cached;
    if (cached.jobs.some((job) => job.id === voucher.id)) return cached;
    return { ...cached, jobs: [voucher, ...cached.jobs] };
  });
}

/** After a catalog synchronisation: the catalog's banks and templates are new. */
export async function invalidateCatalogQueries(client: QueryClient): Promise<void> {
  await Promise.all([
    client.invalidateQueries({ queryKey: bankQueries.all() }),
    client.invalidateQueries({ queryKey: chequeTemplateQueries.all() }),
  ]);
}

/**
 * The Settings refresh: every cached bank and template list is invalidated
 * and fetched again, whether a screen shows it or not (lists that are
 * switched off stay as they are). Rejects as soon as one fetch fails.
 */
export async function refetchCatalogQueries(client: QueryClient): Promise<void> {
  await Promise.all([
    client.invalidateQueries({ queryKey: bankQueries.all(), refetchType: 'all' }, { throwOnError: true }),
    client.invalidateQueries({ queryKey: chequeTemplateQueries.all(), refetchType: 'all' }, { throwOnError: true }),
  ]);
}
