// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createQueryClient, type PaymentVoucher } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer } from '@/data/testing/loopbackServer';
import { installFakeBridge } from '@/platform/testing/fakeBridge';
import { SavedPaymentVouchersScreen } from './SavedPaymentVouchersScreen';
import { testRegistration } from './testVoucher';

const server = useLoopbackServer({ cors: true });

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
});
afterEach(cleanup);

const voucherCheque = (number: number) => ({ number, date: '15/05/2026', amount: '100.00', payee: 'Sample Tenant', remarks: '' });

function voucher(changes: Partial<PaymentVoucher>): PaymentVoucher {
  return {
    id: 'v1',
    templateId: 't1',
    templateName: 'Current Account',
    bankLabel: 'Harbour Trust Bank',
    voucherNo: 'PV-1001',
    customer: 'Sample Tenant',
    unit: 'A-102',
    contactNo: '',
    propertyRef: 'Marina Tower',
    memo: '',
    currencyCode: 'AED',
    decimalPlaces: 2,
    totalAmount: '1,300.00',
    chequeCount: 13,
    cheques: Array.from({ length: 13 }, (_, i) => voucherCheque(i + 1)),
    createdAt: '2026-05-15T08:30:00Z',
    ...changes,
  };
}

function show() {
  render(
    <QueryClientProvider client={createQueryClient()}>
      <SavedPaymentVouchersScreen registration={testRegistration} />
    </QueryClientProvider>,
  );
}

const rows = () => [...document.querySelectorAll<HTMLElement>('[data-saved-voucher]')];
const savedDeck = () => document.querySelector<HTMLElement>('body > .print-deck[data-print-deck-root="saved-payment-voucher"]');

describe('the saved payment vouchers register', () => {
  it.each([
    [{ status: 500, body: '{"error":"The private database lock was poisoned."}' }, 'The private database lock was poisoned.'],
    [{ body: '{"jobs":[]}' }, 'No saved payment vouchers yet'],
  ])('answered %j shows %j', async (answer, text) => {
    server.answer(answer);
    show();
    expect(screen.getByRole('status', { name: 'Loading Saved Payment Vouchers' })).toBeTruthy();
    await screen.findByText(text, {}, { timeout: 10_000 });
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Saved Payment Vouchers');
  });

  it('lists each voucher with its title, details, total and bank in the order answered', async () => {
    const one = voucher({ id: 'v2', voucherNo: '', customer: '  ', chequeCount: 1, cheques: [voucherCheque(1)], bankLabel: '', unit: '' });
    server.answer({ body: JSON.stringify({ jobs: [voucher({}), one] }) });
    show();
    await waitFor(() => expect(rows()).toHaveLength(2));
    const text = (row: HTMLElement, slot: string) => row.querySelector(`[data-slot="${slot}"]`)!.textContent;
    expect(rows().map((row) => text(row, 'saved-voucher-title'))).toEqual(['PV-1001 / Sample Tenant', 'Untitled voucher']);
    expect(text(rows()[0]!, 'saved-voucher-meta')).toMatch(/^15 May 2026|May 15, 2026/);
    expect(text(rows()[0]!, 'saved-voucher-meta')).toContain('13 chequesA-102Marina Tower');
    expect(text(rows()[1]!, 'saved-voucher-meta')).toContain('1 chequeMarina Tower');
    expect(text(rows()[0]!, 'saved-voucher-total')).toBe('AED 1,300.00');
    expect(text(rows()[0]!, 'saved-voucher-bank')).toBe('Harbour Trust Bank / Current Account');
    expect(text(rows()[1]!, 'saved-voucher-bank')).toBe('Current Account');
  });

  it('opens a 13-cheque voucher as two sheets and prints it until printing has ended', async () => {
    server.answer({ body: JSON.stringify({ jobs: [voucher({})] }) });
    let endPrinting: () => void = () => {};
    const bridge = installFakeBridge({
      print_current_webview: () => new Promise<void>((resolve) => (endPrinting = resolve)),
    });
    try {
      show();
      await waitFor(() => expect(rows()).toHaveLength(1));
      expect(savedDeck()).toBeNull();
      fireEvent.click(rows()[0]!);
      const dialog = await screen.findByRole('dialog');
      expect(screen.getByRole('heading', { name: 'PV-1001' })).toBeTruthy();
      const sheets = [...dialog.querySelectorAll('[data-slot="voucher-sheet"]')];
      expect(sheets).toHaveLength(2);
      expect(sheets[1]!.textContent).toContain('Voucher Continuation');
      expect(sheets[1]!.querySelector('[data-slot="voucher-total-row"]')!.textContent).toBe('Total :1,300.00');
      // The total's words come from the stored total, in the current letterhead.
      expect(sheets[0]!.textContent).toContain('** One Thousand Three Hundred Only **');
      expect(sheets[0]!.querySelector('[data-slot="voucher-company"]')!.textContent).toBe('Harbour Lettings LLC');
      expect(savedDeck()!.dataset.printActive).toBe('false');

      fireEvent.click(screen.getByRole('button', { name: 'Print' }));
      await waitFor(() => expect(bridge.calls.map((call) => call.command)).toEqual(['print_current_webview']));
      expect(bridge.calls[0]!.args).toEqual({});
      expect(savedDeck()!.dataset.printActive).toBe('true');
      // Printing takes its time; the deck stays active until it has ended.
      await new Promise((resolve) => setTimeout(resolve, 400));
      expect(savedDeck()!.dataset.printActive).toBe('true');
      await act(async () => endPrinting());
      await waitFor(() => expect(savedDeck()!.dataset.printActive).toBe('false'));

      fireEvent.click(screen.getAllByRole('button', { name: 'Close' }).find((button) => button.dataset.variant === 'outline')!);
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect(savedDeck()).toBeNull();
    } finally {
      bridge.remove();
    }
  });
});
