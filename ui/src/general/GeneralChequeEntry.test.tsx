// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Toaster, toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createQueryClient, type Chequebook, type GeneralCheque } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer, type RecordedRequest, type ScriptedAnswer } from '@/data/testing/loopbackServer';
import { template as testTemplate } from '@/engine/test-fixtures';
import { testRegistration } from '@/vouchers/testVoucher';
import { GeneralChequeEntry } from './GeneralChequeEntry';

const server = useLoopbackServer({ cors: true });

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
});
afterEach(cleanup);

const bank = { id: 'b1', name: 'Harbour Trust Bank' };
const template = testTemplate({ id: 't1', name: 'Current Account', chequeWidthMm: 200, chequeHeightMm: 90, currency: 'AED', decimalPlaces: 2 });
const book: Chequebook = { id: 'book-1', bankId: 'b1', templateId: 't1', accountNumber: '001', startingChequeNumber: 100, endingChequeNumber: 200, bank, template };

/** A held answer: the test lets it go when it wants. */
function held() {
  let release!: () => void;
  const gate = new Promise<void>((resolve) => (release = resolve));
  return { gate, release };
}

interface Back {
  /** The chequebook's saved cheques, answered 50 a page. */
  numbers?: number[];
  chequebooks?: Chequebook[];
  chequebooksGate?: Promise<void>;
  saveGate?: Promise<void>;
}

function backEnd({ numbers = [], chequebooks = [book], chequebooksGate, saveGate }: Back) {
  server.answer(async (request: RecordedRequest): Promise<ScriptedAnswer> => {
    const url = new URL(request.url, 'http://host');
    if (url.pathname === '/api/app/template-overrides') return { body: '{"override":null}' };
    if (url.pathname === '/api/app/chequebooks') {
      await chequebooksGate;
      return { body: JSON.stringify({ chequebooks }) };
    }
    if (url.pathname === '/api/app/general-cheques' && request.method === 'GET') {
      const page = Number(url.searchParams.get('page'));
      const size = Number(url.searchParams.get('pageSize'));
      const totalPages = Math.max(1, Math.ceil(numbers.length / size));
      const cheques = numbers.slice((page - 1) * size, page * size).map((n) => ({ id: `g${n}`, chequebookId: 'book-1', chequeNumber: n }));
      return {
        body: JSON.stringify({
          cheques,
          pagination: { page, pageSize: size, total: numbers.length, totalPages, hasPreviousPage: page > 1, hasNextPage: page < totalPages },
          filters: { applied: {} },
        }),
      };
    }
    if (url.pathname === '/api/app/general-cheques') {
      await saveGate;
      const body = JSON.parse(request.body) as GeneralCheque;
      return { body: JSON.stringify({ cheque: { ...body, id: body.id ?? 'g-new', createdAt: body.createdAt ?? '2026-12-16T09:00:00.000Z' } }) };
    }
    return { status: 404, body: '{"error":"Not found."}' };
  });
}

function show(chequebook: Chequebook, initialCheque: GeneralCheque | null = null) {
  render(
    <QueryClientProvider client={createQueryClient()}>
      <GeneralChequeEntry
        chequebook={chequebook}
        registration={testRegistration}
        payees={[]}
        initialCheque={initialCheque}
        onSavePayee={async () => true}
        onBack={() => {}}
      />
      <Toaster />
    </QueryClientProvider>,
  );
}

const numberShown = () => document.getElementById('general-cheque-number')!.textContent;
const saveButton = () => screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement;
const saves = () => server.requests.filter((r) => r.url === '/api/app/general-cheques' && r.method !== 'GET');

describe('the general cheque entry', () => {
  it('suggests the number after every used one, read from every page of the chequebook’s cheques', async () => {
    backEnd({ numbers: Array.from({ length: 60 }, (_, i) => 100 + i) });
    show(book);
    await waitFor(() => expect(numberShown()).toBe('160'));
    expect(server.requests.filter((r) => r.url.startsWith('/api/app/general-cheques?')).map((r) => r.url)).toEqual([
      '/api/app/general-cheques?page=1&pageSize=50&chequebookId=book-1',
      '/api/app/general-cheques?page=2&pageSize=50&chequebookId=book-1',
    ]);
  });

  it('a reopened cheque keeps its number outside the range and its creation time; Save waits for the range', async () => {
    const gate = held();
    backEnd({ chequebooksGate: gate.gate, numbers: [100, 9000] });
    const reopened = {
      id: 'g9000',
      chequebookId: 'book-1',
      chequeNumber: 9000,
      payee: 'Acme',
      payeeName: 'Acme',
      amount: '10.00',
      status: 'Honored',
      paymentDetails: [{ id: 'payment-detail-4', docNo: 'INV-1', date: '', refNo: '', description: '', amount: '10.00' }],
      createdAt: '2026-01-02T03:04:05.000Z',
    } as unknown as GeneralCheque;
    // As the root builds it from a cheque: no range numbers.
    show({ id: 'book-1', bankId: '', templateId: '', accountNumber: '', bank, template, startingChequeNumber: null, endingChequeNumber: null } as unknown as Chequebook, reopened);
    await waitFor(() => expect(numberShown()).toBe('9000'));
    expect(saveButton().disabled).toBe(true);
    await act(async () => gate.release());
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    expect(numberShown()).toBe('9000');
    await act(async () => fireEvent.click(saveButton()));
    await waitFor(() => expect(saves()).toHaveLength(1));
    expect(saves()[0]!.method).toBe('PUT');
    expect(JSON.parse(saves()[0]!.body)).toMatchObject({
      id: 'g9000',
      chequeNumber: 9000,
      status: 'Honored',
      createdAt: '2026-01-02T03:04:05.000Z',
      paymentDetails: [{ id: 'payment-detail-4', docNo: 'INV-1' }],
    });
  });

  it('Print refuses a cheque whose amount has no words, saves nothing and says why', async () => {
    backEnd({});
    const dinars = { ...template, decimalPlaces: 3 };
    const reopened = {
      id: 'g7',
      chequebookId: 'book-1',
      chequeNumber: 107,
      payee: 'Acme',
      amount: '1.005',
      paymentDetails: [{ id: 'payment-detail-1', docNo: 'INV-1', date: '', refNo: '', description: '', amount: '1.005' }],
    } as unknown as GeneralCheque;
    render(
      <QueryClientProvider client={createQueryClient()}>
        <GeneralChequeEntry chequebook={{ ...book, template: dinars }} registration={testRegistration} payees={[]} initialCheque={reopened} onSavePayee={async () => true} onBack={() => {}} />
        <Toaster />
      </QueryClientProvider>,
    );
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(screen.getByRole('button', { name: 'Print' }));
    expect(await screen.findByText('This cheque cannot be printed: its amount has a fraction of a fil, which has no words. Use at most 2 decimal places.')).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(saves()).toEqual([]);
  });

  // The fixture's memo box is 350 of 1000 pixels wide at 12 pt: without a
  // canvas a character is 0.58 em, so at half size (8 px) 71 characters fit.
  it('says under the memo and the payee name that they would print past their boxes, and Print refuses the cheque and keeps them', async () => {
    backEnd({});
    show(book);
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    const memo = document.getElementById('general-cheque-memo') as HTMLInputElement;
    const payeeName = document.getElementById('general-cheque-payee-name') as HTMLInputElement;
    const longMemo = 'Rent for the flat and its parking '.repeat(9).slice(0, 300);
    fireEvent.change(memo, { target: { value: longMemo } });
    const note = await screen.findByText('Too long for its box: it would print past it on paper.');
    expect(memo.getAttribute('aria-describedby')).toBe(note.id);

    fireEvent.click(screen.getByRole('button', { name: 'Print' }));
    expect(await screen.findByText('This cheque cannot be printed: its memo is too long for its box and would print past it on paper.')).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(saves()).toEqual([]);
    expect(memo.value).toBe(longMemo);

    // A short memo fits; a long payee name now says so under it.
    act(() => void toast.dismiss());
    fireEvent.change(memo, { target: { value: longMemo.slice(0, 40) } });
    fireEvent.change(payeeName, { target: { value: 'Harbour Holdings '.repeat(12) } });
    await waitFor(() => expect(payeeName.getAttribute('aria-describedby')).toBe('general-cheque-payee-name-past-box'));
    expect(memo.getAttribute('aria-describedby')).toBeNull();
    expect(screen.getAllByText('Too long for its box: it would print past it on paper.')).toHaveLength(1);
    fireEvent.change(payeeName, { target: { value: 'Harbour Holdings' } });
    await waitFor(() => expect(screen.queryByText('Too long for its box: it would print past it on paper.')).toBeNull());
  });

  it('a second press of Save while the first runs stores nothing more, says it saved, and later saves replace the saved cheque', async () => {
    const gate = held();
    backEnd({ saveGate: gate.gate });
    show(book);
    await waitFor(() => expect(numberShown()).toBe('100'));
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    await waitFor(() => expect(saveButton().disabled).toBe(true));
    fireEvent.click(saveButton());
    fireEvent.click(screen.getByRole('button', { name: 'Print' }));
    // Toasts of the earlier tests' saves are gone before this one answers.
    act(() => void toast.dismiss());
    await waitFor(() => expect(screen.queryByText('Cheque saved.')).toBeNull());
    await act(async () => gate.release());
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    expect(saves().map((r) => r.method)).toEqual(['POST']);
    expect(await screen.findByText('Cheque saved.')).toBeTruthy();
    await act(async () => fireEvent.click(saveButton()));
    await waitFor(() => expect(saves()).toHaveLength(2));
    expect(saves()[1]!.method).toBe('PUT');
    expect(JSON.parse(saves()[1]!.body)).toMatchObject({ id: 'g-new', chequeNumber: 100, createdAt: '2026-12-16T09:00:00.000Z' });
  });
});
