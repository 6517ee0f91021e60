// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from '@/platform/testing/fakeBridge';
import {
  useDeleteChequeTemplateMutation,
  useSetPrivateHostLanSharingMutation,
  useSavePaymentVoucherMutation,
  useDeleteTemplateOverrideMutation,
  useSaveTemplateOverrideMutation,
  useCreatePayeeMutation,
} from './mutations';
import { bankQueries, chequeTemplateQueries, paymentVoucherQueries, privateHostQueries, templateOverrideQueries } from './queries';
import { createQueryClient } from './queryClient';
import type { ChequeTemplate, PaymentVoucher, TemplateField } from './records';
import { signIn } from './testing/accounts';
import { useLoopbackServer } from './testing/loopbackServer';

const server = useLoopbackServer({ cors: true });

function setUp() {
  const client = createQueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  return { client, wrapper };
}

const field = (key: string, x: number) => ({ key, label: key, x, y: 0, width: 0.1, height: 0.1, visible: true }) as TemplateField;

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
});

describe('write hooks', () => {
  it('a voucher answered with job null leaves the cached list untouched', async () => {
    const { client, wrapper } = setUp();
    client.setQueryData(paymentVoucherQueries.all(), { jobs: [{ id: 'v1' } as PaymentVoucher] });
    server.answer({ body: '{"job":null}' });
    const { result } = renderHook(() => useSavePaymentVoucherMutation(), { wrapper });
    await act(() => result.current.mutateAsync({ voucherNo: 'V1' } as PaymentVoucher));
    expect(client.getQueryData(paymentVoucherQueries.all())).toEqual({ jobs: [{ id: 'v1' }] });
    expect(client.getQueryState(paymentVoucherQueries.all())?.isInvalidated).toBe(false);
  });

  it('a saved voucher goes first and the list is marked stale', async () => {
    const { client, wrapper } = setUp();
    client.setQueryData(paymentVoucherQueries.all(), { jobs: [{ id: 'v1' } as PaymentVoucher] });
    server.answer({ body: '{"job":{"id":"v2"}}' });
    const { result } = renderHook(() => useSavePaymentVoucherMutation(), { wrapper });
    await act(() => result.current.mutateAsync({ voucherNo: 'V2' } as PaymentVoucher));
    expect(client.getQueryData(paymentVoucherQueries.all())).toEqual({ jobs: [{ id: 'v2' }, { id: 'v1' }] });
    expect(client.getQueryState(paymentVoucherQueries.all())?.isInvalidated).toBe(true);
  });

  it('an applied or reset override is cached under its key; its bank’s template list is fetched again, not edited', async () => {
    const { client, wrapper } = setUp();
    const template = { id: 't1', fontSize: 12, fields: [field('payee', 0.1), field('date', 0.5)] } as ChequeTemplate;
    client.setQueryData(chequeTemplateQueries.list('b1').queryKey, { templates: [template] });
    client.setQueryData(chequeTemplateQueries.list('b2').queryKey, { templates: [] });
    const override = { templateId: 't1', fontSize: 14, fields: [field('date', 0.7), field('memo', 0.2)] };
    server.answer({ body: JSON.stringify({ override }) });
    const { result } = renderHook(() => useSaveTemplateOverrideMutation(), { wrapper });
    await act(() => result.current.mutateAsync({ templateId: 't1', bankId: 'b1', fontSize: 14, fields: override.fields }));
    expect(client.getQueryData(templateOverrideQueries.detail('t1').queryKey)).toEqual({ override });
    // An edited list would carry the override into the next job's raw template.
    expect(client.getQueryData(chequeTemplateQueries.list('b1').queryKey)!.templates).toEqual([template]);
    expect(client.getQueryState(['cheque-templates', 'b1'])?.isInvalidated).toBe(true);
    expect(client.getQueryState(['cheque-templates', 'b2'])?.isInvalidated).toBe(false);

    client.setQueryData(chequeTemplateQueries.list('b1').queryKey, { templates: [template] });
    server.answer({ body: '{"success":true}' });
    const reset = renderHook(() => useDeleteTemplateOverrideMutation(), { wrapper });
    await act(() => reset.result.current.mutateAsync({ templateId: 't1', bankId: 'b1' }));
    expect(server.requests.map((r) => r.method)).toEqual(['PUT', 'DELETE']);
    expect(JSON.parse(server.requests[1]!.body)).toEqual({ templateId: 't1' });
    expect(client.getQueryData(templateOverrideQueries.detail('t1').queryKey)).toEqual({ override: null });
    expect(client.getQueryState(['cheque-templates', 'b1'])?.isInvalidated).toBe(true);
  });

  it('a template delete marks the banks and that bank’s templates stale, not other banks', async () => {
    const { client, wrapper } = setUp();
    client.setQueryData(bankQueries.all(), { banks: [] });
    client.setQueryData(chequeTemplateQueries.list('b1').queryKey, { templates: [] });
    client.setQueryData(chequeTemplateQueries.list('b2').queryKey, { templates: [] });
    server.answer({ body: '{"success":true}' });
    const { result } = renderHook(() => useDeleteChequeTemplateMutation(), { wrapper });
    await act(() => result.current.mutateAsync({ templateId: 't1', bankId: 'b1', safetyPassword: '' }));
    expect(server.onlyJsonBody()).toEqual({ templateId: 't1' });
    expect(client.getQueryState(bankQueries.all())?.isInvalidated).toBe(true);
    expect(client.getQueryState(['cheque-templates', 'b1'])?.isInvalidated).toBe(true);
    expect(client.getQueryState(['cheque-templates', 'b2'])?.isInvalidated).toBe(false);
  });

  it('a write is not retried and reports the back end’s message', async () => {
    const { wrapper } = setUp();
    server.answer({ status: 503, body: '{"error":"Try again later."}' });
    const { result } = renderHook(() => useCreatePayeeMutation(), { wrapper });
    act(() => result.current.mutate({ name: 'Ann' }));
    await waitFor(() => expect(result.current.isError).toBe(true));
    expect(result.current.error?.message).toBe('Try again later.');
    expect(server.requests).toHaveLength(1);
  });
});

describe('LAN sharing', () => {
  const stopped = { running: true, lanAccess: false, bindAddress: '127.0.0.1', localUrl: 'http://127.0.0.1:3584/', lanUrl: null, dataDirectory: '/d' };

  it.each([
    ['answers', () => ({ ...stopped, lanAccess: true, lanUrl: 'http://192.168.1.20:3584/' }), { ...stopped, lanAccess: true, lanUrl: 'http://192.168.1.20:3584/' }],
    ['fails', () => Promise.reject('Address already in use'), stopped],
  ])('when the host %s, the cached status holds %j', async (_case, answer, expected) => {
    const bridge = installFakeBridge({ start_private_server: answer });
    try {
      const { client, wrapper } = setUp();
      client.setQueryData(privateHostQueries.status().queryKey, stopped);
      const { result } = renderHook(() => useSetPrivateHostLanSharingMutation(), { wrapper });
      await act(() => result.current.mutateAsync(true).catch(() => undefined));
      expect(bridge.calls).toEqual([{ command: 'start_private_server', args: { lanAccess: true } }]);
      expect(client.getQueryData(privateHostQueries.status().queryKey)).toEqual(expected);
    } finally {
      bridge.remove();
    }
  });
});
