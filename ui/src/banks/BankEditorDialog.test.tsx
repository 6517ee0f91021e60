// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient, type Bank } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer, type RecordedRequest } from '@/data/testing/loopbackServer';
import { BankEditorDialog } from './BankEditorDialog';

const server = useLoopbackServer({ cors: true });

const storedBank: Bank = {
  id: 'b1',
  name: 'Harbour Trust Bank',
  logoUrl: 'http://host/assets/stored.png',
  logoKey: 'stored.png',
  source: 'user',
  isUserBank: true,
};

let uploads = 0;
/** Uploads answer up1.png, up2.png, …; saves answer the bank sent. */
function answerRoutes(overrides: { save?: (request: RecordedRequest) => { status: number; body: string } } = {}) {
  uploads = 0;
  server.answer((request) => {
    if (request.url === '/api/app/uploads/image') {
      uploads += 1;
      return { body: JSON.stringify({ upload: { key: `up${uploads}.png`, url: `http://host/assets/up${uploads}.png` } }) };
    }
    if (request.url === '/api/app/uploads/delete') return { body: '{"success":true}' };
    if (request.url === '/api/app/banks' && request.method !== 'GET') {
      if (overrides.save) return overrides.save(request);
      return { body: JSON.stringify({ bank: { id: 'b1', ...JSON.parse(request.body) } }) };
    }
    if (request.url === '/api/app/banks') return { body: '{"banks":[]}' };
    return { status: 404, body: '{"error":"Not found."}' };
  });
}

function Harness({ bank, onSaved }: { bank: Bank | null; onSaved: (bank: Bank) => void }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open editor
      </button>
      <BankEditorDialog open={open} onOpenChange={setOpen} bank={bank} onSaved={onSaved} />
    </>
  );
}

function renderEditor(bank: Bank | null) {
  const saved: Bank[] = [];
  render(
    <QueryClientProvider client={createQueryClient()}>
      <Harness bank={bank} onSaved={(next) => saved.push(next)} />
    </QueryClientProvider>,
  );
  return saved;
}

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const press = (name: string) => () => void fireEvent.click(button(name));
const preview = () => screen.queryByAltText('Bank logo preview') as HTMLImageElement | null;
const deletedKeys = () =>
  server.requests.filter((r) => r.url === '/api/app/uploads/delete').map((r) => (JSON.parse(r.body) as { key: string }).key);
const savedBodies = () =>
  server.requests.filter((r) => r.url === '/api/app/banks' && r.method !== 'GET').map((r) => [r.method, JSON.parse(r.body)]);

async function chooseLogo(expectedUrl: string) {
  const input = document.getElementById('bank-logo') as HTMLInputElement;
  const file = new File([new Uint8Array([137, 80, 78, 71])], 'logo.png', { type: 'image/png' });
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  fireEvent.change(input);
  await waitFor(() => expect(preview()?.src).toBe(expectedUrl));
  await waitFor(() => expect(button('Replace logo').disabled).toBe(false));
}

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'private', apiBaseUrl: server.baseUrl });
  answerRoutes();
});
afterEach(cleanup);

describe('bank editor logo', () => {
  it('a second upload deletes the first, closing deletes the second, and the bank is not saved', async () => {
    renderEditor(storedBank);
    await chooseLogo('http://host/assets/up1.png');
    expect(deletedKeys()).toEqual([]);
    await chooseLogo('http://host/assets/up2.png');
    expect(deletedKeys()).toEqual(['up1.png']);
    fireEvent.click(button('Close'));
    await waitFor(() => expect(deletedKeys()).toEqual(['up1.png', 'up2.png']));
    expect(savedBodies()).toEqual([]);
    // Opened again, it starts from the stored logo.
    fireEvent.click(button('Open editor'));
    expect(preview()?.src).toBe('http://host/assets/stored.png');
  });

  it.each<[string, (() => Promise<void> | void)[], { logoUrl: string | null; logoKey: string | null }, string[]]>([
    ['untouched', [], { logoUrl: 'http://host/assets/stored.png', logoKey: null }, []],
    ['removed', [press('Remove')], { logoUrl: null, logoKey: null }, []],
    [
      'replaced',
      [() => chooseLogo('http://host/assets/up1.png')],
      { logoUrl: 'http://host/assets/up1.png', logoKey: 'up1.png' },
      [],
    ],
    [
      'replaced, then undone',
      [() => chooseLogo('http://host/assets/up1.png'), press('Undo replace')],
      { logoUrl: 'http://host/assets/stored.png', logoKey: null },
      ['up1.png'],
    ],
    [
      'removed, uploaded, then undone',
      [
        press('Remove'),
        () => chooseLogo('http://host/assets/up1.png'),
        press('Undo replace'),
      ],
      { logoUrl: 'http://host/assets/stored.png', logoKey: null },
      ['up1.png'],
    ],
  ])('a stored logo %s is saved as sent', async (_, steps, logo, deleted) => {
    const saved = renderEditor(storedBank);
    for (const step of steps) await step();
    fireEvent.click(button('Save changes'));
    await waitFor(() => expect(saved).toHaveLength(1));
    expect(savedBodies()).toEqual([['PUT', { name: 'Harbour Trust Bank', ...logo, id: 'b1' }]]);
    await waitFor(() => expect(deletedKeys()).toEqual(deleted));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('a new bank: the name as typed, no logo; a one-letter name fails with the rule and stays open', async () => {
    const saved = renderEditor(null);
    expect(button('Save bank').disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Bank name'), { target: { value: ' X ' } });
    fireEvent.click(button('Save bank'));
    expect((await screen.findByRole('alert')).textContent).toBe('Bank name must be at least 2 characters.');
    expect(savedBodies()).toEqual([]);
    fireEvent.change(screen.getByLabelText('Bank name'), { target: { value: '  Gulf   Cooperative ' } });
    fireEvent.click(button('Save bank'));
    await waitFor(() => expect(saved).toHaveLength(1));
    expect(savedBodies()).toEqual([['POST', { name: 'Gulf Cooperative', logoUrl: null, logoKey: null }]]);
  });

  it('a refused save shows the back end’s message and keeps the fresh upload for another try', async () => {
    answerRoutes({ save: () => ({ status: 403, body: '{"error":"Catalog banks cannot be edited."}' }) });
    renderEditor(storedBank);
    await chooseLogo('http://host/assets/up1.png');
    fireEvent.click(button('Save changes'));
    expect((await screen.findByRole('alert')).textContent).toBe('Catalog banks cannot be edited.');
    expect(deletedKeys()).toEqual([]);
    expect(preview()?.src).toBe('http://host/assets/up1.png');
  });

  it('a refused upload shows its message; the logo already shown stays', async () => {
    renderEditor(storedBank);
    server.answer({ status: 415, body: '{"error":"Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded."}' });
    const input = document.getElementById('bank-logo') as HTMLInputElement;
    Object.defineProperty(input, 'files', { value: [new File(['x'], 'logo.txt', { type: 'text/plain' })], configurable: true });
    fireEvent.change(input);
    expect((await screen.findByRole('alert')).textContent).toBe('Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded.');
    expect(preview()?.src).toBe('http://host/assets/stored.png');
    expect(button('Replace logo').disabled).toBe(false);
  });

  it('an upload that ends after the dialog was closed is deleted, not shown next time', async () => {
    let release: () => void = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderEditor(null);
    server.answer(async (request) => {
      if (request.url === '/api/app/uploads/image') {
        await held;
        return { body: '{"upload":{"key":"late.png","url":"http://host/assets/late.png"}}' };
      }
      return { body: '{"success":true}' };
    });
    const input = document.getElementById('bank-logo') as HTMLInputElement;
    Object.defineProperty(input, 'files', { value: [new File(['x'], 'logo.png', { type: 'image/png' })], configurable: true });
    fireEvent.change(input);
    await waitFor(() => expect(server.requests.some((r) => r.url === '/api/app/uploads/image')).toBe(true));
    fireEvent.click(button('Close'));
    release();
    await waitFor(() => expect(deletedKeys()).toEqual(['late.png']));
    fireEvent.click(button('Open editor'));
    expect(preview()).toBeNull();
    expect(screen.getByText('PNG, JPEG, or WebP.')).toBeTruthy();
  });
});
