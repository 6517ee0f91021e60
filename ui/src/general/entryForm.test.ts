import { describe, expect, it } from 'vitest';
import type { ChequeTemplate, GeneralCheque } from '@/data';
import { chequeNumberRange } from './chequeNumbers';
import { changeEntry, entryFormFromCheque, newEntryForm, type EntryChange, type EntryForm } from './entryForm';
import { generalChequeRecord, savedPayeeId, type RecordContext } from './generalChequeRecord';
import { rowsFromDetails } from './paymentDetailRows';

const TODAY = '16/12/2026';
const apply = (form: EntryForm, ...changes: EntryChange[]) => changes.reduce(changeEntry, form);
const editRow = (form: EntryForm, index: number, field: 'docNo' | 'description' | 'amount', value: string) =>
  changeEntry(form, { type: 'edit row', clientId: form.rows[index]!.clientId, field, value });

const context = (changes: Partial<RecordContext> = {}): RecordContext => ({
  chequebookId: 'book-1',
  bank: { id: 'b1', name: 'Harbour Bank' },
  template: { id: 't1', name: 'Main', decimalPlaces: 2 } as ChequeTemplate,
  range: chequeNumberRange(100, 150),
  payees: [
    { id: 'p1', name: 'Acme Co' },
    { id: 'p2', name: 'Blue Sky LLC' },
  ],
  ...changes,
});

describe('the amount follows the rows', () => {
  it('a new cheque holds no amount until a row changes the total', () => {
    const form = newEntryForm(TODAY, 2);
    expect([form.amount, form.total, form.rows.length]).toEqual(['', '0.00', 1]);
    expect(editRow(form, 0, 'docNo', 'INV-1').amount).toBe('');
    expect(editRow(form, 0, 'amount', '12').amount).toBe('12.00');
  });

  it('adds in minor units: 0.1 and 0.2 make 0.30', () => {
    let form = apply(newEntryForm(TODAY, 2), { type: 'add row' });
    form = editRow(editRow(form, 0, 'amount', '0.1'), 1, 'amount', '0.2');
    expect([form.amount, form.total]).toEqual(['0.30', '0.30']);
  });

  it('three rows: an amount, a description alone, an empty one', () => {
    let form = apply(newEntryForm(TODAY, 2), { type: 'add row' }, { type: 'add row' });
    form = editRow(editRow(form, 0, 'amount', '1000.50'), 1, 'description', 'Delivery');
    expect(form.amount).toBe('1,000.50');
    const saved = generalChequeRecord(form, context());
    expect(saved.paymentDetails.map((d) => [d.description, d.amount])).toEqual([
      ['', '1,000.50'],
      ['Delivery', ''],
    ]);
  });

  it('a reopened cheque keeps its stored amount until its rows change', () => {
    const reopened = entryFormFromCheque(
      { id: 'g1', amount: '999.00', paymentDetails: [{ id: 'd1', amount: '10.00' }] } as unknown as GeneralCheque,
      2,
    );
    expect(reopened.amount).toBe('999.00');
    expect(editRow(reopened, 0, 'amount', '20').amount).toBe('20.00');
  });

  it('an amount typed into a row is formatted at the decimal places', () => {
    expect(editRow(newEntryForm(TODAY, 3), 0, 'amount', '1234.56789').rows[0]!.amount).toBe('1,234.567');
  });
});

describe('rows', () => {
  it('removing the only row leaves one empty row, and all-empty rows save an empty list', () => {
    let form = editRow(newEntryForm(TODAY, 2), 0, 'docNo', 'INV-1');
    form = changeEntry(form, { type: 'remove row', clientId: form.rows[0]!.clientId });
    expect(form.rows).toHaveLength(1);
    expect(form.rows[0]).toMatchObject({ docNo: '', amount: '' });
    expect(generalChequeRecord(form, context()).paymentDetails).toEqual([]);
  });

  it('an import replaces every row and, when it has one, the voucher number', () => {
    const base = apply(newEntryForm(TODAY, 2), { type: 'set', field: 'voucherNo', value: '77' });
    const detail = { docNo: 'INV-1001', date: '15/05/2026', refNo: 'R', description: 'Office', amount: '1,250.00' };
    const imported = changeEntry(base, { type: 'import', details: { voucherNo: 'PV-1001', paymentDetails: [detail, detail] } });
    expect([imported.voucherNo, imported.amount, imported.rows.length]).toEqual(['PV-1001', '2,500.00', 2]);
    expect(imported.rows.every((row) => row.id === '')).toBe(true);
    const kept = changeEntry(base, { type: 'import', details: { voucherNo: '', paymentDetails: [detail] } });
    expect(kept.voucherNo).toBe('77');
  });

  it('keys never repeat the ids of a reopened cheque’s rows', () => {
    const rows = rowsFromDetails([
      { id: 'payment-detail-2', docNo: 'A' },
      { id: 'payment-detail-7', docNo: 'B' },
      { id: 'payment-detail-7', docNo: 'C' },
    ]);
    let form = apply({ ...newEntryForm(TODAY, 2), rows }, { type: 'add row' });
    form = editRow(form, 3, 'docNo', 'D');
    const saved = generalChequeRecord(form, context()).paymentDetails.map((d) => d.id);
    expect(saved).toHaveLength(4);
    expect(saved.slice(0, 2)).toEqual(['payment-detail-2', 'payment-detail-7']);
    expect(new Set(saved).size).toBe(4);
  });

  it('a saved cheque without details opens with one empty row', () => {
    expect(rowsFromDetails(undefined)).toHaveLength(1);
  });
});

describe('the saved record', () => {
  const filled = (changes: EntryChange[] = []) =>
    apply(
      newEntryForm(TODAY, 2),
      { type: 'set', field: 'payee', value: '  Acme   Co ' },
      { type: 'set', field: 'voucherNo', value: ' 1001 ' },
      { type: 'set', field: 'chequeNumber', value: '101' },
      ...changes,
    );

  it('a new cheque, key for key', () => {
    const record = generalChequeRecord(filled(), context());
    expect(Object.keys(record)).toEqual([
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
    ]);
    expect(record).toMatchObject({
      chequeNumber: 101,
      voucherNo: '1001',
      payeeId: 'p1',
      payee: 'Acme Co',
      payeeName: 'Acme Co',
      crossing: 'no_crossing',
      amount: '',
      issueDate: TODAY,
      status: 'Issued',
    });
  });

  it('after its first save the cheque is saved again under its id with its first creation time', () => {
    const form = changeEntry(filled(), { type: 'saved', cheque: { id: 'g9', chequeNumber: 101, createdAt: '2026-12-16T08:00:00.000Z' } });
    const record = generalChequeRecord(form, context());
    expect(record).toMatchObject({ id: 'g9', createdAt: '2026-12-16T08:00:00.000Z', chequeNumber: 101 });
    expect(Object.keys(record)[0]).toBe('id');
  });

  it.each([
    ['a payee in other letter case has no saved id', 'acme co', null],
    ['an unknown payee', 'Nobody', null],
    ['blank', '  ', null],
    ['a saved payee typed with extra blanks', ' Blue  Sky LLC', 'p2'],
  ])('%s', (_name, payee, id) => {
    expect(savedPayeeId(context().payees, payee)).toBe(id);
  });

  it('a reopened cheque keeps its number outside the present range, or with no chequebook left', () => {
    const reopened = entryFormFromCheque(
      { id: 'g1', chequebookId: 'old', chequeNumber: 9000, createdAt: '2026-01-01T00:00:00.000Z' } as unknown as GeneralCheque,
      2,
    );
    expect(generalChequeRecord(reopened, context()).chequeNumber).toBe(9000);
    expect(generalChequeRecord(reopened, context({ range: null })).chequeNumber).toBe(9000);
    const other = changeEntry(reopened, { type: 'set', field: 'chequeNumber', value: '9001' });
    expect(generalChequeRecord(other, context()).chequeNumber).toBeNull();
  });

  it('a reset cheque is new again: no id, no creation time, no kept number', () => {
    const reopened = entryFormFromCheque({ id: 'g1', chequeNumber: 9000, status: 'Honored' } as unknown as GeneralCheque, 2);
    const reset = changeEntry(reopened, { type: 'reset', today: TODAY });
    expect([reset.savedId, reset.keptNumber, reset.reopened, reset.status, reset.issueDate]).toEqual([null, null, false, 'Issued', TODAY]);
  });
});
