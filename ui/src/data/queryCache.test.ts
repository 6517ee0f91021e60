import { describe, expect, it } from 'vitest';
import { invalidateCatalogQueries, putCachedPaymentVoucher, setCachedTemplateLayout } from './cacheUpdates';
import { chequeTemplateQueries, paymentVoucherQueries, bankQueries } from './queries';
import { createQueryClient } from './queryClient';
import type { ChequeTemplate, PaymentVoucher, TemplateField } from './records';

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

  it('an override edits only its template in the bank’s cached list', () => {
    const client = createQueryClient();
    const field = { key: 'payee', x: 0.1 } as TemplateField;
    const templates = [
      { id: 't1', fontSize: 12, fields: [] },
      { id: 't2', fontSize: 12, fields: [] },
    ] as unknown as ChequeTemplate[];
    client.setQueryData(chequeTemplateQueries.list('b1').queryKey, { templates });
    setCachedTemplateLayout(client, 'b1', 't2', () => ({ fontSize: 14, fields: [field] }));
    expect(client.getQueryData(chequeTemplateQueries.list('b1').queryKey)?.templates).toEqual([
      { id: 't1', fontSize: 12, fields: [] },
      { id: 't2', fontSize: 14, fields: [field] },
    ]);
    setCachedTemplateLayout(client, 'b-uncached', 't2', () => ({ fontSize: 9, fields: [] }));
    expect(client.getQueryData(chequeTemplateQueries.list('b-uncached').queryKey)).toBeUndefined();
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
