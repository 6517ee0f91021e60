// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { Toaster } from 'sonner';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createQueryClient, type ChequeRegisterMode } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer, type RecordedRequest, type ScriptedAnswer } from '@/data/testing/loopbackServer';
import { ChequeRegister } from './ChequeRegister';

const server = useLoopbackServer({ cors: true });

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
});
afterEach(cleanup);

const cheque = (n: number, changes: Record<string, unknown> = {}) => ({
  id: `g${n}`,
  chequebookId: 'c1',
  chequeNumber: n,
  voucherNo: null,
  bank: { id: 'b1', name: 'Harbour Trust Bank' },
  template: { id: 't1', name: 'Current Account', currency: 'AED' },
  payeeId: null,
  payee: `Payee ${n}`,
  payeeName: '',
  crossing: 'no_crossing',
  amount: '10.00',
  memo: '',
  issueDate: '15/05/2026',
  chequeDate: '15/05/2026',
  status: 'Issued',
  paymentDetails: [],
  createdAt: '2026-05-15T08:00:00.000Z',
  ...changes,
});

/** Lists answer `cheques` as one page; every write fails. */
function backEnd(cheques: unknown[]) {
  server.answer((request: RecordedRequest): ScriptedAnswer => {
    const url = new URL(request.url, 'http://host');
    if (request.method !== 'GET') return { status: 500, body: '{"error":"The private database lock was poisoned."}' };
    if (url.pathname === '/api/app/general-cheques') {
      const page = Number(url.searchParams.get('page'));
      return {
        body: JSON.stringify({
          cheques,
          pagination: { page, pageSize: 10, total: 23, totalPages: 3, hasPreviousPage: page > 1, hasNextPage: page < 3 },
          filters: { applied: {} },
        }),
      };
    }
    if (url.pathname === '/api/app/payees') return { body: '{"payees":[]}' };
    if (url.pathname === '/api/app/chequebooks') return { body: '{"chequebooks":[]}' };
    if (url.pathname === '/api/app/banks') return { body: '{"banks":[]}' };
    return { status: 404, body: '{"error":"Not found."}' };
  });
}

function show(mode: ChequeRegisterMode) {
  render(
    <QueryClientProvider client={createQueryClient()}>
      <ChequeRegister mode={mode} onOpenCheque={() => {}} />
      <Toaster />
    </QueryClientProvider>,
  );
}

async function cardOf(id: string) {
  return waitFor(() => {
    const card = document.querySelector<HTMLElement>(`article[data-cheque="${id}"]`);
    expect(card).toBeTruthy();
    return card!;
  });
}

const lists = () => server.requests.filter((r) => r.url.startsWith('/api/app/general-cheques?')).map((r) => r.url);

describe('the cheques register', () => {
  it('pages through the host’s answer: the band, the foot and the requests', async () => {
    backEnd([cheque(21), cheque(22), cheque(23)]);
    show('directory');
    await screen.findByText('Payee 21');
    expect(lists()).toEqual(['/api/app/general-cheques?page=1&pageSize=10']);
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    await waitFor(() => expect(document.querySelector('[data-slot="pager-page"]')!.textContent).toBe('Page 3 of 3'));
    expect(screen.getByTestId('register-range').textContent).toBe('Showing 21-23 of 23');
    expect(screen.getByRole('button', { name: 'Next' })).toHaveProperty('disabled', true);
    fireEvent.change(screen.getByLabelText('Search cheques'), { target: { value: '  rent ' } });
    await waitFor(() => expect(lists().at(-1)).toBe('/api/app/general-cheques?page=1&pageSize=10&search=rent'));
  });

  it('shows each cheque’s number on its row', async () => {
    backEnd([cheque(200002), cheque(7, { chequeNumber: null })]);
    show('directory');
    const numbered = await cardOf('g200002');
    expect(numbered.querySelector('[data-slot="cheque-number"]')!.textContent).toBe('Cheque No 200002');
    expect((await cardOf('g7')).querySelector('[data-slot="cheque-number"]')!.textContent).toBe('No cheque number');
  });

  it('a failed delete says so and the cheque stays', async () => {
    backEnd([cheque(1)]);
    show('directory');
    const card = await cardOf('g1');
    fireEvent.click(within(card).getByRole('button', { name: 'Delete Payee 1' }));
    const dialog = await screen.findByRole('alertdialog');
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' })));
    await screen.findByText('Failed to delete cheque.');
    expect(document.querySelector('article[data-cheque="g1"]')).toBeTruthy();
  });

  it('a stored status outside the six shows as Issued; a failed change says so and the row shows the stored one again', async () => {
    backEnd([cheque(1, { status: 'Paid' })]);
    show('reconciliation');
    const card = await cardOf('g1');
    expect(card.dataset.status).toBe('Issued');
    const select = within(card).getByRole('combobox', { name: 'Status of Payee 1' });
    expect(select.textContent).toBe('Issued');
    fireEvent.pointerDown(select, { button: 0 });
    fireEvent.click(await screen.findByRole('option', { name: 'Honored' }));
    await screen.findByText('Failed to update cheque status.');
    const sent = JSON.parse(server.requests.find((r) => r.method === 'PUT')!.body);
    expect(sent).toMatchObject({ id: 'g1', status: 'Honored', createdAt: '2026-05-15T08:00:00.000Z' });
    await waitFor(() => expect(card.dataset.status).toBe('Issued'));
  });
});
