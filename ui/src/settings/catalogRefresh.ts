import type { QueryClient } from '@tanstack/react-query';
import { bankQueries, chequeTemplateQueries } from '@/data';

/**
 * Marks every cached bank and template list stale and fetches each again,
 * whether a screen shows it or not (lists that are switched off stay as they
 * are). Rejects as soon as one fetch fails.
 */
export async function refreshCatalogLists(client: QueryClient): Promise<void> {
  await Promise.all(
    [bankQueries.all(), chequeTemplateQueries.all()].map((queryKey) =>
      client.invalidateQueries({ queryKey, refetchType: 'all' }, { throwOnError: true }),
    ),
  );
}

export function refreshFailureMessage(failure: unknown): string {
  return failure instanceof Error && failure.message !== ''
    ? failure.message
    : 'Failed to refresh banks and cheque templates.';
}
