// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { Toaster, toast } from 'sonner';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createQueryClient, type AccountRecord } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer } from '@/data/testing/loopbackServer';
import { template as testTemplate } from '@/engine/test-fixtures';
import { ChequeJobPage } from './ChequeJobPage';

const server = useLoopbackServer({ cors: true });

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
  server.answer((request) => (request.url.startsWith('/api/app/template-overrides') ? { body: '{"override":null}' } : { body: '{"job":{}}' }));
});
afterEach(() => {
  act(() => void toast.dismiss());
  cleanup();
});

const registration = { deploymentMode: 'private', appType: 'REAL_ESTATE', accountName: 'Harbour', companyName: 'Harbour Lettings LLC' } as unknown as AccountRecord;
const template = testTemplate({ id: 't1', name: 'Current Account', chequeWidthMm: 200, chequeHeightMm: 90, currency: 'AED' });
const NOTE = 'Too long for its box: it would print past it on paper.';
// The fixture's memo box is 350 of 1000 pixels wide at 12 pt: without a
// canvas a character is 0.58 em, so at half size (8 px) 71 characters fit.
const LONG_MEMO = 'Rent for the flat and its parking '.repeat(9).slice(0, 300);

function show() {
  render(
    <QueryClientProvider client={createQueryClient()}>
      <ChequeJobPage
        bank={{ id: 'b1', name: 'Harbour Trust Bank' }}
        template={template}
        registration={registration}
        payees={[]}
        onSavePayee={async () => true}
        initialJob={null}
        onBack={() => {}}
        backLabel="Templates"
      />
      <Toaster />
    </QueryClientProvider>,
  );
}

const row = (n: number) => document.querySelector<HTMLElement>(`tr[data-cheque-number="${n}"]`)!;
const jobSaves = () => server.requests.filter((r) => r.url === '/api/app/cheque-jobs');

describe('the cheque job page and a memo too long for its box', () => {
  it('says so under the composer’s memo and each cheque’s; Print All and Print refuse those cheques by number and keep the texts', async () => {
    show();
    const memo = document.getElementById('memo') as HTMLInputElement;
    fireEvent.change(memo, { target: { value: LONG_MEMO } });
    fireEvent.change(document.getElementById('cheque-count')!, { target: { value: '3' } });
    fireEvent.blur(document.getElementById('cheque-count')!);
    await waitFor(() => expect(screen.getAllByText(NOTE)).toHaveLength(4));
    expect(memo.getAttribute('aria-describedby')).toBe('memo-past-box');

    // Cheque 2's own memo is short: only cheques 1 and 3 are refused.
    fireEvent.change(within(row(2)).getByRole('textbox', { name: 'Memo of cheque 2' }), { target: { value: 'Rent March' } });
    await waitFor(() => expect(within(row(2)).queryByText(NOTE)).toBeNull());
    fireEvent.click(screen.getByRole('button', { name: 'Print All' }));
    expect(
      await screen.findByText('Cheques 1 and 3 cannot be printed: their memo is too long for its box and would print past it on paper.'),
    ).toBeTruthy();
    fireEvent.click(within(row(3)).getByRole('button', { name: 'Print cheque 3' }));
    expect(await screen.findByText('Cheque 3 cannot be printed: its memo is too long for its box and would print past it on paper.')).toBeTruthy();
    // Reprint refuses it too, and leaves its printed mark as it was.
    act(() => void toast.dismiss());
    await waitFor(() => expect(screen.queryByText(/cannot be printed/)).toBeNull());
    fireEvent.click(within(row(1)).getByRole('checkbox', { name: 'Cheque 1 printed' }));
    fireEvent.click(await within(row(1)).findByRole('button', { name: 'Reprint cheque 1' }));
    expect(await screen.findByText('Cheque 1 cannot be printed: its memo is too long for its box and would print past it on paper.')).toBeTruthy();
    expect(within(row(1)).getByRole('checkbox', { name: 'Cheque 1 printed' }).getAttribute('data-state')).toBe('checked');
    // Switched off, cheque 3's memo prints nothing; cheque 2 prints without a word.
    fireEvent.click(within(row(3)).getByRole('checkbox', { name: 'Print memo on cheque 3' }));
    act(() => void toast.dismiss());
    await waitFor(() => expect(screen.queryByText(/cannot be printed/)).toBeNull());
    fireEvent.click(within(row(3)).getByRole('button', { name: 'Print cheque 3' }));
    // Its print starts: the deck lays out its one page.
    await waitFor(() => expect(document.querySelectorAll('.print-page')).toHaveLength(1));
    expect(screen.queryByText(/cannot be printed/)).toBeNull();

    // Nothing was saved, and nothing typed has changed.
    expect(jobSaves()).toEqual([]);
    expect(memo.value).toBe(LONG_MEMO);
    expect((within(row(1)).getByRole('textbox', { name: 'Memo of cheque 1' }) as HTMLInputElement).value).toBe(LONG_MEMO);
    expect((within(row(2)).getByRole('textbox', { name: 'Memo of cheque 2' }) as HTMLInputElement).value).toBe('Rent March');

    // Shortened, the job saves on Print All.
    fireEvent.change(memo, { target: { value: LONG_MEMO.slice(0, 40) } });
    await waitFor(() => expect(screen.queryByText(NOTE)).toBeNull());
    fireEvent.click(screen.getByRole('button', { name: 'Print All' }));
    await waitFor(() => expect(jobSaves()).toHaveLength(1));
    expect(JSON.parse(jobSaves()[0]!.body)).toMatchObject({ memo: LONG_MEMO.slice(0, 40) });
  });
});
