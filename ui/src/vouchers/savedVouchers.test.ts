import { describe, expect, it } from 'vitest';
import type { JobCheque, PaymentVoucher } from '@/data/records';
import {
  chequeCountLabel,
  savedVoucherBankLine,
  savedVoucherChequeCount,
  savedVoucherCreatedLabel,
  savedVoucherDetailItems,
  savedVoucherTitle,
} from './savedVoucherList';
import { testDetails } from './testVoucher';
import { paymentVoucherRecord, savedVoucherCheques, savedVoucherDetails } from './voucherRecord';

const cheque = (number: number, changes: Partial<JobCheque> = {}): JobCheque => ({
  id: `repeat-${number - 1}`,
  number,
  date: '15/05/2026',
  amount: '1,250.00',
  amountWordsLine1: 'One Thousand',
  amountWordsLine2: 'Only',
  payee: 'Sample Tenant',
  crossing: 'A/C Payee',
  memo: 'May rent',
  ...changes,
});

const details = testDetails;

describe('the record Save sends', () => {
  it('carries the details, the total and each cheque’s texts as they are, without an id', () => {
    const record = paymentVoucherRecord(
      { name: 'Harbour Trust Bank' },
      { id: 't1', name: 'Current Account', bankLabel: 'HTB' },
      [cheque(1), cheque(2, { amount: '1,250.5', memo: '', payee: '' })],
      details,
      '2,500.50',
    );
    expect(record).toEqual({
      templateId: 't1',
      templateName: 'Current Account',
      bankLabel: 'Harbour Trust Bank',
      ...details,
      totalAmount: '2,500.50',
      chequeCount: 2,
      cheques: [
        { number: 1, date: '15/05/2026', amount: '1,250.00', payee: 'Sample Tenant', remarks: 'May rent' },
        { number: 2, date: '15/05/2026', amount: '1,250.5', payee: '', remarks: '' },
      ],
    });
    expect('id' in record).toBe(false);
  });

  it('labels the bank with the template’s bank label when the bank has no name', () => {
    const record = paymentVoucherRecord({ name: '' }, { id: 't1', name: 'T', bankLabel: 'HTB' }, [], details, '0.00');
    expect(record.bankLabel).toBe('HTB');
    expect(record.chequeCount).toBe(0);
  });
});

const stored = (changes: Partial<PaymentVoucher>): PaymentVoucher => ({
  id: 'v1',
  templateId: 't1',
  templateName: 'Current Account',
  bankLabel: 'Harbour Trust Bank',
  ...details,
  totalAmount: '2,500.00',
  chequeCount: 2,
  cheques: [],
  createdAt: '2026-05-15T08:30:00Z',
  ...changes,
});

describe('a saved voucher in the register', () => {
  it.each([
    [{ voucherNo: 'PV-1001', customer: '   ' }, 'PV-1001'],
    [{ voucherNo: ' PV-1001 ', customer: ' Sample Tenant ' }, 'PV-1001 / Sample Tenant'],
    [{ voucherNo: '', customer: 'Sample Tenant' }, 'Sample Tenant'],
    [{ voucherNo: '', customer: '' }, 'Untitled voucher'],
    // Blanks alone are no title either.
    [{ voucherNo: '   ', customer: '' }, 'Untitled voucher'],
    [{ voucherNo: undefined, customer: null }, 'Untitled voucher'],
  ] as const)('%j is titled %j', (names, title) => {
    expect(savedVoucherTitle(names as unknown as PaymentVoucher)).toBe(title);
  });

  it.each([
    [1, '1 cheque'],
    [2, '2 cheques'],
    [0, '0 cheques'],
  ])('%i reads %j', (count, label) => {
    expect(chequeCountLabel(count)).toBe(label);
  });

  it('counts the stored count, else the stored cheques', () => {
    expect(savedVoucherChequeCount(stored({ chequeCount: 13 }))).toBe(13);
    const cheques = [{ number: 1, date: '', amount: '', payee: '', remarks: '' }];
    expect(savedVoucherChequeCount(stored({ chequeCount: 'x' as unknown as number, cheques }))).toBe(1);
  });

  it('dates the row day first and leaves out a date it cannot read', () => {
    expect(savedVoucherCreatedLabel('2026-05-15T08:30:00Z')).toBe('15 May 2026');
    expect(savedVoucherCreatedLabel('not a date')).toBeNull();
    expect(savedVoucherCreatedLabel(undefined)).toBeNull();
  });

  it('lists the unit, contact and property that have text', () => {
    expect(savedVoucherDetailItems(stored({ unit: ' A-102 ', contactNo: '  ', propertyRef: 'Marina Tower' }))).toEqual([
      { kind: 'unit', text: 'A-102' },
      { kind: 'property', text: 'Marina Tower' },
    ]);
  });

  it('shows the bank label only when there is one', () => {
    expect(savedVoucherBankLine(stored({}))).toEqual({ bankLabel: 'Harbour Trust Bank', templateName: 'Current Account' });
    expect(savedVoucherBankLine(stored({ bankLabel: '' }))).toEqual({ bankLabel: null, templateName: 'Current Account' });
  });
});

describe('a saved voucher opened as sheets', () => {
  it('makes sheet cheques of the stored cheques, the remarks as memo', () => {
    const voucher = stored({
      cheques: [
        { number: 7, date: '15/05/2026', amount: '1,250.00', payee: 'Sample Tenant', remarks: 'May rent' },
        { number: 8, date: '15/06/2026', amount: '1,250.00', payee: 'Sample Tenant', remarks: '' },
      ],
    });
    expect(savedVoucherCheques(voucher)).toEqual([
      {
        id: 'v1-7',
        number: 7,
        date: '15/05/2026',
        amount: '1,250.00',
        payee: 'Sample Tenant',
        memo: 'May rent',
        amountWordsLine1: '',
        amountWordsLine2: '',
        crossing: '',
      },
      expect.objectContaining({ id: 'v1-8', number: 8, date: '15/06/2026', memo: '' }),
    ]);
  });

  it('reads a record written elsewhere without its fields as empty texts', () => {
    const odd = { id: 'v2', cheques: [null, { number: '3', amount: 12 }] } as unknown as PaymentVoucher;
    expect(savedVoucherCheques(odd).map((c) => [c.id, c.number, c.amount, c.payee])).toEqual([
      ['v2-', 0, '', ''],
      ['v2-3', 3, '', ''],
    ]);
    expect(savedVoucherDetails(odd)).toEqual({
      voucherNo: '',
      customer: '',
      unit: '',
      contactNo: '',
      propertyRef: '',
      memo: '',
      currencyCode: '',
      decimalPlaces: 2,
      totalAmount: '',
    });
    expect(savedVoucherCheques({ id: 'v3' } as unknown as PaymentVoucher)).toEqual([]);
  });
});
