// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { chequeTemplateQueries, createQueryClient, templateOverrideQueries, type ChequeTemplate, type TemplateField } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer } from '@/data/testing/loopbackServer';
import { useTemplateOverride } from './useTemplateOverride';

const server = useLoopbackServer({ cors: true });

const field = (key: string, x: number): TemplateField => ({ key, label: key, x, y: 0.1, width: 0.2, height: 0.1, visible: true });
const template = { id: 't1', name: 'Main', imageWidth: 560, imageHeight: 238, fontSize: 14, fields: [field('payee', 0.1), field('date', 0.5)] } as ChequeTemplate;
const storedOverride = { templateId: 't1', fontSize: 16, fields: [field('date', 0.6)] };

/** GET answers the stored override; a write waits until `release` and then answers `writeAnswer`. */
function script(writeAnswer: { status?: number; body: string }) {
  let release: () => void = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  server.answer(async (request) => {
    if (request.method === 'GET') return { body: JSON.stringify({ override: storedOverride }) };
    await held;
    return writeAnswer;
  });
  return { release: () => release() };
}

function setUp() {
  const client = createQueryClient();
  client.setQueryData(chequeTemplateQueries.list('b1').queryKey, { templates: [{ ...template, fontSize: 16, fields: [field('payee', 0.1), field('date', 0.6)] }] });
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  const hook = renderHook(() => useTemplateOverride(template, { bankId: 'b1' }), { wrapper });
  return { client, hook };
}

const dateX = (t: ChequeTemplate) => t.fields.find((f) => f.key === 'date')!.x;
const cachedTemplate = (client: ReturnType<typeof createQueryClient>) => client.getQueryData(chequeTemplateQueries.list('b1').queryKey)!.templates[0];

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'private', apiBaseUrl: server.baseUrl });
});

describe('applying and resetting an override', () => {
  it('applied fields show at once, stay once saved, the cache holds the answer and the template list is read again', async () => {
    const applied = { fontSize: 20, fields: [field('payee', 0.3), field('date', 0.7)] };
    const { release } = script({ body: JSON.stringify({ override: { templateId: 't1', ...applied } }) });
    const { client, hook } = setUp();
    await waitFor(() => expect(dateX(hook.result.current.effectiveTemplate)).toBe(0.6));

    let done!: Promise<void>;
    act(() => void (done = hook.result.current.apply(applied)));
    expect(hook.result.current.effectiveTemplate.fontSize).toBe(20);
    expect(dateX(hook.result.current.effectiveTemplate)).toBe(0.7);
    release();
    await act(() => done);

    expect(JSON.parse(server.requests.find((r) => r.method === 'PUT')!.body)).toEqual({ templateId: 't1', ...applied });
    expect(client.getQueryData(templateOverrideQueries.detail('t1').queryKey)).toEqual({ override: { templateId: 't1', ...applied } });
    // The list is never edited with the override; it is read again.
    expect(client.getQueryState(chequeTemplateQueries.list('b1').queryKey)!.isInvalidated).toBe(true);
    expect(cachedTemplate(client).fontSize).toBe(16);
    expect(dateX(hook.result.current.effectiveTemplate)).toBe(0.7);
  });

  it('a failed apply rejects and the stored override shows again', async () => {
    const { release } = script({ status: 500, body: '{"error":"The private database is locked."}' });
    const { hook } = setUp();
    await waitFor(() => expect(dateX(hook.result.current.effectiveTemplate)).toBe(0.6));
    let done!: Promise<void>;
    act(() => void (done = hook.result.current.apply({ fontSize: 20, fields: [field('date', 0.9)] })));
    expect(dateX(hook.result.current.effectiveTemplate)).toBe(0.9);
    release();
    await act(() => expect(done).rejects.toThrow('The private database is locked.'));
    expect(hook.result.current.effectiveTemplate.fontSize).toBe(16);
    expect(dateX(hook.result.current.effectiveTemplate)).toBe(0.6);
  });

  it('a reset shows the template at once; once done the cache holds no override and the template list is read again', async () => {
    const { release } = script({ body: '{"success":true}' });
    const { client, hook } = setUp();
    await waitFor(() => expect(dateX(hook.result.current.effectiveTemplate)).toBe(0.6));
    let done!: Promise<void>;
    act(() => void (done = hook.result.current.reset()));
    expect([hook.result.current.effectiveTemplate.fontSize, dateX(hook.result.current.effectiveTemplate)]).toEqual([14, 0.5]);
    release();
    await act(() => done);
    expect(JSON.parse(server.requests.find((r) => r.method === 'DELETE')!.body)).toEqual({ templateId: 't1' });
    expect(client.getQueryData(templateOverrideQueries.detail('t1').queryKey)).toEqual({ override: null });
    expect(client.getQueryState(chequeTemplateQueries.list('b1').queryKey)!.isInvalidated).toBe(true);
    expect(hook.result.current.override).toBeNull();
  });

  it('a failed reset rejects and the stored override shows again', async () => {
    const { release } = script({ status: 500, body: '{"error":"Failed."}' });
    const { hook } = setUp();
    await waitFor(() => expect(dateX(hook.result.current.effectiveTemplate)).toBe(0.6));
    let done!: Promise<void>;
    act(() => void (done = hook.result.current.reset()));
    expect(hook.result.current.override).toBeNull();
    release();
    await act(() => expect(done).rejects.toThrow('Failed.'));
    expect(hook.result.current.override).toEqual(storedOverride);
  });
});
