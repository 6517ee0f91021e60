import { describe, expect, it } from 'vitest';
import type { GeneralCheque } from '@/data';
import { filterQuery } from '@/data/listQuery';
import { chequeStatuses, normaliseChequeStatus } from './chequeStatus';
import {
  canReset,
  chequeNumberText,
  chequeTitle,
  invoiceCountText,
  registerRequest,
  startFilters,
  statusChangeRecord,
  type RegisterKey,
} from './registerRules';

const key = (changes: Partial<RegisterKey> = {}): RegisterKey => ({ ...startFilters, page: 1, pageSize: 10, ...changes });
const queryOf = (changes: Partial<RegisterKey>) => filterQuery(registerRequest(key(changes))).toString();

describe('the register’s list request', () => {
  it.each([
    ['no filter', {}, 'page=1&pageSize=10'],
    ['Honored on the second page at 20', { status: 'Honored', page: 2, pageSize: 20 }, 'page=2&pageSize=20&status=Honored'],
    [
      'a payee by name between page size and status',
      { status: 'Honored', page: 2, pageSize: 20, payee: 'Acme Co' },
      'page=2&pageSize=20&payee=Acme+Co&status=Honored',
    ],
    ['an issue range with its start only', { issueDateFrom: '2026-05-01' }, 'page=1&pageSize=10&issueDateFrom=2026-05-01'],
    ['a cheque range with its start only', { chequeDateFrom: '2026-05-01' }, 'page=1&pageSize=10&chequeDateFrom=2026-05-01'],
    ['texts trimmed, blanks left out', { search: '  rent  ', voucherNo: '   ' }, 'page=1&pageSize=10&search=rent'],
    [
      'every filter, in the order the host reads them',
      {
        search: 'a',
        voucherNo: 'PV-1',
        payee: 'P',
        chequebookId: 'book-1',
        status: 'Issued',
        issueDateFrom: '2026-01-01',
        issueDateTo: '2026-01-31',
        chequeDateFrom: '2026-02-01',
        chequeDateTo: '2026-02-28',
      },
      'page=1&pageSize=10&search=a&payee=P&status=Issued&voucherNo=PV-1&chequebookId=book-1' +
        '&issueDateFrom=2026-01-01&issueDateTo=2026-01-31&chequeDateFrom=2026-02-01&chequeDateTo=2026-02-28',
    ],
  ])('%s', (_name, changes, expected) => {
    expect(queryOf(changes)).toBe(expected);
  });

  it.each([
    [{}, 1, 10, false],
    [{}, 2, 10, true],
    [{}, 1, 20, true],
    [{ search: ' ' }, 1, 10, false],
    [{ status: 'Canceled' }, 1, 10, true],
    [{ chequeDateTo: '2026-01-01' }, 1, 10, true],
  ])('Reset with %j on page %d at %d is usable: %j', (changes, page, pageSize, usable) => {
    expect(canReset({ ...startFilters, ...changes }, page, pageSize)).toBe(usable);
  });
});

describe('a row’s texts', () => {
  it.each([
    [{ payeeName: '  Printed Name ', payee: 'Acme' }, 'Printed Name'],
    [{ payeeName: '  ', payee: ' Acme ' }, 'Acme'],
    [{ payeeName: '', payee: '' }, 'Untitled cheque'],
    [{}, 'Untitled cheque'],
  ])('%j is titled %j', (cheque, title) => {
    expect(chequeTitle(cheque as GeneralCheque)).toBe(title);
  });

  it.each([
    [200002, 'Cheque No 200002'],
    [0, 'Cheque No 0'],
    [null, 'No cheque number'],
    [undefined, 'No cheque number'],
    ['200002', 'No cheque number'],
    [12.5, 'No cheque number'],
  ])('the cheque number %j reads %j', (number, text) => {
    expect(chequeNumberText(number)).toBe(text);
  });

  it.each([
    [[], '0 invoices'],
    [[{}], '1 invoice'],
    [[{}, {}], '2 invoices'],
    [undefined, '0 invoices'],
  ])('%j payment details read %j', (details, text) => {
    expect(invoiceCountText(details)).toBe(text);
  });
});

describe('reconciliation', () => {
  it.each<[unknown, string]>([...chequeStatuses.map((s): [string, string] => [s, s]), ['honored', 'Issued'], ['', 'Issued'], [null, 'Issued'], ['Paid', 'Issued']])(
    'a stored status %j is handled as %j',
    (stored, shown) => {
      expect(normaliseChequeStatus(stored)).toBe(shown);
    },
  );

  const listed = {
    status: 'Issued',
    paymentDetails: [{ id: 'd1', docNo: 'INV-1', date: '', refNo: '', description: '', amount: '10.00' }],
    memo: 'May',
    chequeDate: '15/05/2026',
    id: 'g1',
    chequebookId: 'book-1',
    bank: { id: 'b1', name: 'Harbour Bank' },
    template: { id: 't1', name: 'Main' },
    payeeId: 'p1',
    payee: 'Acme',
    payeeName: 'Acme Co',
    crossing: 'A/C Payee',
    amount: '10.00',
    issueDate: '14/05/2026',
    createdAt: '2026-05-14T09:00:00.000Z',
    updatedAt: '2026-05-14T09:30:00.000Z',
    extra: 'not sent',
  } as unknown as GeneralCheque;

  it('a status change sends the stored cheque key for key with the new status and its first creation time', () => {
    const record = statusChangeRecord(listed, 'Honored');
    expect(Object.keys(record)).toEqual([
      'id',
      'chequebookId',
      'chequeNumber',
      'voucherNo',
      'bank',
      'template',
      'payeeId',
      'payee',
      'payeeName',
      'crossing',
      'amount',
      'memo',
      'issueDate',
      'chequeDate',
      'status',
      'paymentDetails',
      'createdAt',
    ]);
    expect(record).toMatchObject({ status: 'Honored', chequeNumber: null, voucherNo: null, createdAt: '2026-05-14T09:00:00.000Z' });
    expect(record.paymentDetails).toBe(listed.paymentDetails);
  });

  it('a cheque without a creation time sends none', () => {
    const { createdAt: _dropped, ...withoutCreation } = listed;
    expect(statusChangeRecord(withoutCreation as GeneralCheque, 'Canceled')).not.toHaveProperty('createdAt');
  });
});
