import { describe, expect, it } from 'vitest';
import { invalidateCatalogQueries, putCachedPaymentVoucher } from './cacheUpdates';
import { chequeTemplateQueries, paymentVoucherQueries, bankQueries } from './queries';
import { createQueryClient } from './queryClient';
import type { PaymentVoucher } from './records';

describe('the query cache', () => {
  it('has the page-wide defaults', () => {
    expect(createQueryClient().getDefaultOptions()).toEqual({
      queries: { staleTime: 60_000, retry: 1, refetchOnWindowFocus: false, networkMode: 'always' },
      mutations: { retry: 0, networkMode: 'always' },
    });
  });

  it('keys start with the resource name in kebab-case', () => {
    expect(chequeTemplateQueries.list('b1').queryKey).toEqual(['cheque-templates', 'b1']);
    expect(chequeTemplateQueries.list('').enabled).toBe(false);
  });

  it('a saved voucher goes first unless its id is already cached', () => {
    const client = createQueryClient();
    const key = paymentVoucherQueries.list().queryKey;
    client.setQueryData(key, { jobs: [{ id: 'v1' } as PaymentVoucher] });
    putCachedPaymentVoucher(client, { id: 'v2' } as PaymentVoucher);
    putCachedPaymentVoucher(client, { id: 'v1', voucherNo: 'again' } as PaymentVoucher);
    expect(client.getQueryData(key)?.jobs).toEqual([{ id: 'v2' }, { id: 'v1' }]);
  });

  it('a catalog synchronisation marks banks and every template list stale', async () => {
    const client = createQueryClient();
    client.setQueryData(bankQueries.all(), { banks: [] });
    client.setQueryData(chequeTemplateQueries.list('b1').queryKey, { templates: [] });
    client.setQueryData(paymentVoucherQueries.all(), { jobs: [] });
    await invalidateCatalogQueries(client);
    expect(client.getQueryState(bankQueries.all())?.isInvalidated).toBe(true);
    expect(client.getQueryState(['cheque-templates', 'b1'])?.isInvalidated).toBe(true);
    expect(client.getQueryState(paymentVoucherQueries.all())?.isInvalidated).toBe(false);
  });
});
