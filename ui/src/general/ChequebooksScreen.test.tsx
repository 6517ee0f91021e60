// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { Toaster } from 'sonner';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createQueryClient } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer, type RecordedRequest, type ScriptedAnswer } from '@/data/testing/loopbackServer';
import { ChequebooksScreen } from './ChequebooksScreen';

const server = useLoopbackServer({ cors: true });

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
});
afterEach(cleanup);

const banks = [{ id: 'b1', name: 'Harbour Trust Bank', templateCount: 1 }];
const templates = [{ id: 't1', name: 'Current Account', bankId: 'b1', chequeWidthMm: 200, chequeHeightMm: 90, imageUrl: '' }];

/** The back end: the lists, and writes that fail with `writeStatus`. */
function backEnd(chequebooks: unknown[], writeStatus = 200, lists: { banks: unknown[]; templates: unknown[] } = { banks, templates }) {
  server.answer((request: RecordedRequest): ScriptedAnswer => {
    const url = new URL(request.url, 'http://host');
    if (request.method !== 'GET') {
      return writeStatus === 200 ? { body: '{"chequebook":{"id":"c9"},"success":true}' } : { status: writeStatus, body: '{"error":""}' };
    }
    if (url.pathname === '/api/app/banks') return { body: JSON.stringify({ banks: lists.banks }) };
    if (url.pathname === '/api/app/cheque-templates') return { body: JSON.stringify({ templates: lists.templates }) };
    if (url.pathname === '/api/app/chequebooks') return { body: JSON.stringify({ chequebooks }) };
    return { status: 404, body: '{"error":"Not found."}' };
  });
}

function show(onAddTemplate?: (bank: { id: string }) => void) {
  render(
    <QueryClientProvider client={createQueryClient()}>
      <ChequebooksScreen onOpenChequebook={() => {}} onAddTemplate={onAddTemplate} />
      <Toaster />
    </QueryClientProvider>,
  );
}

const writes = () => server.requests.filter((r) => r.method !== 'GET');

describe('the chequebooks screen', () => {
  it('a failed first save says so and keeps the form as it was, range and leaves included', async () => {
    backEnd([], 500);
    show();
    await screen.findByRole('heading', { name: 'Add Chequebook' });
    expect(screen.queryByRole('button', { name: 'Back' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Bank' }));
    fireEvent.click(await screen.findByRole('option', { name: /Harbour Trust Bank/ }));
    fireEvent.change(screen.getByPlaceholderText('Enter account number'), { target: { value: ' 0012 ' } });
    fireEvent.change(screen.getByPlaceholderText('Starting cheque no.'), { target: { value: '101' } });
    fireEvent.change(screen.getByPlaceholderText('Ending cheque no.'), { target: { value: '150' } });
    fireEvent.click(await screen.findByRole('button', { name: 'Current Account' }));
    const create = screen.getByRole('button', { name: 'Create chequebook' }) as HTMLButtonElement;
    await waitFor(() => expect(create.disabled).toBe(false));
    await act(async () => fireEvent.click(create));
    await screen.findByText('Failed to save chequebook.');
    expect(JSON.parse(writes()[0]!.body)).toEqual({
      bankId: 'b1',
      templateId: 't1',
      accountNumber: '0012',
      startingChequeNumber: 101,
      endingChequeNumber: 150,
      chequeLeafCount: 50,
    });
    expect(screen.getByPlaceholderText('Enter account number')).toHaveProperty('value', ' 0012 ');
    expect(document.querySelector('[data-slot="cheque-leaves"]')!.textContent).toBe('50');
    await waitFor(() => expect(create.disabled).toBe(false));
  });

  it('a failed removal says so and the chequebook stays; one whose template is gone is marked and does not open', async () => {
    backEnd(
      [
        { id: 'c1', bankId: 'b1', templateId: 't1', accountNumber: '001', startingChequeNumber: 1, endingChequeNumber: 50, chequeLeafCount: 50 },
        { id: 'c2', bankId: 'b1', templateId: 'gone', accountNumber: '002' },
      ],
      500,
    );
    show();
    await screen.findByRole('heading', { name: 'Choose your chequebook to print cheque' });
    const missing = await waitFor(() => {
      const card = document.querySelector<HTMLElement>('article[data-chequebook="c2"][data-state="missing"]');
      expect(card).toBeTruthy();
      return card!;
    });
    expect(within(missing).getByRole('button', { name: 'Open Template missing' })).toHaveProperty('disabled', true);
    expect(within(missing).getByRole('button', { name: 'Edit Template missing' })).toHaveProperty('disabled', false);

    const ready = document.querySelector<HTMLElement>('article[data-chequebook="c1"]')!;
    await waitFor(() => expect(ready.dataset.state).toBe('ready'));
    expect(ready.textContent).toContain('1-50');
    fireEvent.click(within(ready).getByRole('button', { name: 'Remove Current Account' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog.textContent).toContain('This will remove Current Account from your saved chequebooks.');
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Remove' })));
    await screen.findByText('Failed to remove chequebook.');
    expect(JSON.parse(writes()[0]!.body)).toEqual({ chequebookId: 'c1' });
    expect(document.querySelector('article[data-chequebook="c1"]')).toBeTruthy();
  });

  it('a new office without banks is offered "Add bank" on its first screen', async () => {
    backEnd([], 200, { banks: [], templates: [] });
    show();
    await screen.findByRole('heading', { name: 'Add Chequebook' });
    await screen.findByText('No banks found.');
    fireEvent.click(screen.getByRole('button', { name: 'Add bank' }));
    expect((await screen.findByRole('dialog')).textContent).toContain('Add bank');
  });

  it('a bank without templates offers "Add template" for that bank', async () => {
    backEnd([], 200, { banks, templates: [] });
    const added: string[] = [];
    show((bank) => added.push(bank.id));
    fireEvent.click(await screen.findByRole('button', { name: 'Bank' }));
    fireEvent.click(await screen.findByRole('option', { name: /Harbour Trust Bank/ }));
    await screen.findByText('No cheque templates found for this bank.');
    fireEvent.click(screen.getByRole('button', { name: 'Add template' }));
    expect(added).toEqual(['b1']);
  });

  it('a disabled "Create chequebook" says what it still waits for, until nothing is missing', async () => {
    backEnd([]);
    show();
    const create = (await screen.findByRole('button', { name: 'Create chequebook' })) as HTMLButtonElement;
    const waits = () => document.getElementById(create.getAttribute('aria-describedby') ?? '')?.textContent ?? null;
    expect(create.disabled).toBe(true);
    expect(waits()).toBe('Still needed: a bank, an account number and a cheque template picked above.');
    fireEvent.click(screen.getByRole('button', { name: 'Bank' }));
    fireEvent.click(await screen.findByRole('option', { name: /Harbour Trust Bank/ }));
    fireEvent.change(screen.getByPlaceholderText('Enter account number'), { target: { value: '0012' } });
    fireEvent.change(screen.getByPlaceholderText('Starting cheque no.'), { target: { value: '150' } });
    fireEvent.change(screen.getByPlaceholderText('Ending cheque no.'), { target: { value: '101' } });
    await screen.findByRole('button', { name: 'Current Account' });
    expect(waits()).toBe('Still needed: a cheque range whose last number is not below its first and a cheque template picked above.');
    fireEvent.change(screen.getByPlaceholderText('Ending cheque no.'), { target: { value: '' } });
    fireEvent.change(screen.getByPlaceholderText('Starting cheque no.'), { target: { value: '' } });
    fireEvent.click(screen.getByRole('button', { name: 'Current Account' }));
    await waitFor(() => expect(create.disabled).toBe(false));
    expect(create.getAttribute('aria-describedby')).toBeNull();
    expect(waits()).toBeNull();
  });
});
