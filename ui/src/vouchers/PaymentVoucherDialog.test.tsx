// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createQueryClient, paymentVoucherQueries, type ChequeTemplate, type PaymentVoucher } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer } from '@/data/testing/loopbackServer';
import { PaymentVoucherDialog, type PaymentVoucherDialogProps } from './PaymentVoucherDialog';
import { testCheques, testDetails, testRegistration } from './testVoucher';

const server = useLoopbackServer({ cors: true });

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
});
afterEach(cleanup);

const template = { id: 't1', name: 'Current Account', bankLabel: 'HTB' } as ChequeTemplate;

function open(props: Partial<PaymentVoucherDialogProps> = {}) {
  const client = createQueryClient();
  const all: PaymentVoucherDialogProps = {
    open: true,
    onOpenChange: () => {},
    registration: testRegistration,
    bank: { id: 'b1', name: 'Harbour Trust Bank' },
    template,
    cheques: testCheques(2),
    ...testDetails,
    printActive: false,
    onPrint: () => {},
    ...props,
  };
  const view = render(
    <QueryClientProvider client={client}>
      <PaymentVoucherDialog {...all} />
    </QueryClientProvider>,
  );
  const rerender = (next: Partial<PaymentVoucherDialogProps>) =>
    view.rerender(
      <QueryClientProvider client={client}>
        <PaymentVoucherDialog {...all} {...next} />
      </QueryClientProvider>,
    );
  return { client, rerender };
}

const dialog = () => screen.getByRole('dialog');
const status = () => within(dialog()).getByRole('status').textContent;
const sheets = (root: ParentNode) => [...root.querySelectorAll<HTMLElement>('[data-slot="voucher-sheet"]')];

describe('the payment voucher dialog', () => {
  it('saves the voucher, puts it first in the cached list and sends it again on every press', async () => {
    const { client } = open();
    client.setQueryData(paymentVoucherQueries.list().queryKey, { jobs: [{ id: 'old' } as PaymentVoucher] });
    let next = 1;
    server.answer((request) => ({ body: JSON.stringify({ job: { ...JSON.parse(request.body), id: `v${next++}` } }) }));
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(status()).toBe('Payment voucher saved.'));
    const sent = JSON.parse(server.requests[0]!.body) as PaymentVoucher;
    expect(server.requests[0]!.url).toBe('/api/app/payment-vouchers');
    expect(sent).toMatchObject({ templateId: 't1', bankLabel: 'Harbour Trust Bank', totalAmount: '25,000.00', chequeCount: 2 });
    expect(sent.cheques[0]).toEqual({ number: 100001, date: '15/09/2026', amount: '12,500.00', payee: 'Emirates Facilities Mgmt', remarks: 'September rent' });
    expect(client.getQueryData(paymentVoucherQueries.list().queryKey)!.jobs.map((j) => j.id)).toEqual(['v1', 'old']);
    expect(client.getQueryState(paymentVoucherQueries.all())!.isInvalidated).toBe(true);

    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(server.requests).toHaveLength(2));
  });

  it.each([
    [{ body: '{"job":null}' }, 'This payment voucher job is already saved.', 'muted'],
    [{ status: 500, body: '{"error":"The private database lock was poisoned."}' }, 'The private database lock was poisoned.', 'error'],
  ])('answered %j, says %j and leaves the cache alone', async (answer, text, tone) => {
    const { client } = open();
    client.setQueryData(paymentVoucherQueries.list().queryKey, { jobs: [] });
    server.answer(answer);
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(status()).toBe(text));
    expect(within(dialog()).getByRole('status').dataset.tone).toBe(tone);
    expect(client.getQueryData(paymentVoucherQueries.list().queryKey)).toEqual({ jobs: [] });
    // Save can be pressed again.
    expect(screen.getByRole('button', { name: 'Save' })).toHaveProperty('disabled', false);
  });

  it('opens with an empty status line after being closed', async () => {
    let isOpen = true;
    const { rerender } = open({ onOpenChange: (next) => (isOpen = next) });
    server.answer({ body: '{"job":{"id":"v1"}}' });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(status()).toBe('Payment voucher saved.'));
    // The footer's Close, not the corner's.
    fireEvent.click(screen.getAllByRole('button', { name: 'Close' }).find((button) => button.dataset.variant === 'outline')!);
    expect(isOpen).toBe(false);
    rerender({ open: false });
    rerender({ open: true });
    expect(status()).toBe('');
  });

  it('shows 13 cheques as two sheets; only the second has the continuation heading, the total and the signatures', () => {
    open({ cheques: testCheques(13) });
    const [first, second] = sheets(dialog());
    expect(sheets(dialog())).toHaveLength(2);
    for (const [sheet, page] of [
      [first!, 'Page 1 of 2'],
      [second!, 'Page 2 of 2'],
    ] as const) {
      expect(sheet.querySelector('[data-slot="voucher-page-line"]')!.textContent).toBe(page);
      expect(sheet.querySelector('[data-slot="voucher-date"]')!.textContent).toBe('Date:15 Sep 2026');
    }
    expect(first!.querySelectorAll('tbody tr')).toHaveLength(12);
    expect(first!.querySelector('tfoot')).toBeNull();
    expect(first!.querySelector('[data-slot="voucher-signatures"]')).toBeNull();
    expect(first!.textContent).toContain('Paid To');
    expect(second!.querySelector('[data-slot="voucher-continuation"]')!.textContent).toBe('Voucher Continuation');
    expect(second!.querySelectorAll('tbody tr')).toHaveLength(1);
    expect(second!.querySelector('[data-slot="voucher-total-row"]')!.textContent).toBe('Total :162,500.00');
    expect(second!.querySelector('[data-slot="voucher-signatures"]')!.textContent).toBe('Prepared ByApproved ByReceived By');
  });

  it('writes the label lines of a US dollar voucher under a label that names dollars', () => {
    open({ currencyCode: 'USD', cheques: testCheques(1).map((c) => ({ ...c, amount: '1,250.50', payee: '', memo: '' })) });
    const lines = [...dialog().querySelectorAll('[data-slot="voucher-label-line"]')].map((line) => line.textContent);
    expect(lines).toEqual([
      'Paid ToSample Tenant',
      'Sum of US Dollars** One Thousand Two Hundred Fifty Dollars and Fifty Cents Only **',
      'BeingProperty Reference: Marina Tower; Contract No: PV-1001; Unit Reference: A-102; Contact No: +971500000000; Remarks: Rent',
    ]);
    expect(dialog().querySelector('[data-slot="voucher-amount-row"]')!.textContent).toContain('USD');
    // The cheque's own remarks are empty: the voucher's memo stands in.
    expect([...dialog().querySelectorAll('tbody td')].map((td) => td.textContent)).toEqual(['100001', '15 Sep 2026', '-', 'Rent', '1,250.50']);
  });

  it('gives no remarks as the whole voucher\'s purpose once its rows\' remarks differ', () => {
    // An imported list: the job's memo is the first row's.
    const cheques = testCheques(3).map((cheque, index) => ({ ...cheque, memo: ['Rent', 'Deposit', ''][index]! }));
    open({ cheques, memo: 'Rent' });
    const being = () => [...dialog().querySelectorAll('[data-slot="voucher-label-line"]')][2]!.textContent;
    expect(being()).toBe('BeingProperty Reference: Marina Tower; Contract No: PV-1001; Unit Reference: A-102; Contact No: +971500000000');
    // Each row keeps its own; the empty one takes the voucher's.
    const remarks = [...dialog().querySelectorAll('tbody tr')].map((row) => row.querySelectorAll('td')[3]!.textContent);
    expect(remarks).toEqual(['Rent', 'Deposit', 'Rent']);
  });

  it('keeps a print deck of the sheets on the body, active while the opener prints', () => {
    const { rerender } = open({ cheques: testCheques(13) });
    const deck = () => document.querySelector<HTMLElement>('body > .print-deck[data-print-deck-root="payment-voucher"]')!;
    expect(deck().dataset).toMatchObject({ printActive: 'false', printDeckSettled: 'true', printDeckReady: 'true' });
    expect(deck().querySelector('style')).toBeNull();
    expect([...deck().querySelectorAll('.print-page')]).toHaveLength(2);
    rerender({ printActive: true });
    expect(deck().dataset.printActive).toBe('true');
  });

  it('offers no Save for a general cheque and draws its one sheet with the payment details', () => {
    open({
      variant: 'general',
      cheques: testCheques(1),
      chequeNumber: 42,
      issueDate: '01/09/2026',
      chequeDate: '15/09/2026',
      payeeName: 'Emirates Facilities Mgmt',
      memo: '  ',
      paymentDetails: [],
    });
    expect(screen.queryByRole('button', { name: 'Save' })).toBeNull();
    const [sheet] = sheets(dialog());
    expect(sheets(dialog())).toHaveLength(1);
    expect(sheet!.querySelector('[data-slot="voucher-date"]')!.textContent).toBe('Date:01 Sep 2026');
    expect(sheet!.textContent).not.toContain('Remarks');
    expect([...sheet!.querySelectorAll('tbody td')].map((td) => td.textContent)).toEqual(['-', '-', '-', '-', '12,500.00']);
  });
});
