// @vitest-environment happy-dom
// Every amount in figures that a cheque, a voucher or a register shows has
// exactly the decimal places in force, however it was typed, imported or
// stored: an imported "1,250.5" prints as a generated "1,250.50" does.
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { ChequeJob, GeneralCheque, PaymentVoucher } from '@/data';
import { planChequeFields } from '@/engine/field-plan';
import { cheque, template, tenPerChar } from '@/engine/test-fixtures';
import { RegisterCard } from '@/general/RegisterCard';
import { SavedJobCard } from '@/jobs/SavedJobCard';
import { PaymentVoucherSheets } from '@/vouchers/PaymentVoucherSheets';
import { SavedVoucherRow } from '@/vouchers/SavedVoucherRow';
import { testCheques, testDetails, testRegistration } from '@/vouchers/testVoucher';
import { NO_VALUE } from '@/vouchers/voucherTexts';

afterEach(cleanup);

// [as typed or stored, decimal places in force, as shown]
const figures: [string, number, string][] = [
  ['1,250.5', 2, '1,250.50'],
  ['980', 2, '980.00'],
  ['1250.50', 2, '1,250.50'],
  ['1,250.50', 2, '1,250.50'],
  ['1,250.5', 0, '1,250'],
  ['980', 3, '980.000'],
  ['0.5', 4, '0.5000'],
  ['12.', 2, '12.00'],
  // No amount at all: shown as it stands.
  ['', 2, ''],
  ['n/a', 2, 'n/a'],
];

const voucherTexts = { voucherTitle: 'Payment Voucher', companyName: 'Harbour', companyAddressLines: [], ...testDetails, totalAmountWords: '' };
const cells = (selector: string) => [...document.querySelectorAll(selector)].map((cell) => cell.textContent);

describe('amounts in figures', () => {
  it.each(figures)('%j at %i places: the cheque prints and shows %j', (typed, places, shown) => {
    const plan = planChequeFields(template({ decimalPlaces: places }), cheque({ amount: typed }), null, tenPerChar);
    // A field with nothing in it is drawn as a single blank.
    expect(plan.find((field) => field.key === 'amount_numbers')!.text).toBe(shown === '' ? ' ' : shown);
  });

  it.each(figures)("%j at %i places: a job voucher's cheque rows and total show %j", (typed, places, shown) => {
    const cheques = testCheques(2).map((entry, index) => ({ ...entry, amount: index === 0 ? typed : '7' }));
    render(<PaymentVoucherSheets {...voucherTexts} decimalPlaces={places} totalAmount={typed} registration={testRegistration} cheques={cheques} />);
    const amounts = cells('tbody tr td:last-child');
    expect(amounts[0]).toBe(shown === '' ? NO_VALUE : shown);
    expect(document.body.textContent).toContain(shown);
  });

  it.each(figures)("%j at %i places: a general voucher's payment details show %j", (typed, places, shown) => {
    const detail = { id: 'd1', docNo: 'INV-1', date: '01/05/2026', refNo: '', description: 'Rent', amount: typed };
    render(
      <PaymentVoucherSheets
        {...voucherTexts}
        variant="general"
        decimalPlaces={places}
        totalAmount={typed}
        registration={testRegistration}
        cheques={[]}
        paymentDetails={[detail]}
      />,
    );
    expect(cells('tbody tr td:last-child')[0]).toBe(shown === '' ? NO_VALUE : shown);
  });

  it.each(figures)('%j at %i places: the registers show %j', (typed, places, shown) => {
    const generalCheque = { id: 'g1', chequebookId: 'c1', amount: typed, status: 'Issued', template: { id: 't1', currency: 'AED', decimalPlaces: places } } as unknown as GeneralCheque;
    const job = { id: 'j1', currencyCode: 'AED', decimalPlaces: places, amount: typed, cheques: [] } as unknown as ChequeJob;
    const voucher = { id: 'v1', currencyCode: 'AED', decimalPlaces: places, totalAmount: typed, cheques: [] } as unknown as PaymentVoucher;
    const none = () => {};
    const noDelete = async () => {};
    render(
      <>
        <RegisterCard cheque={generalCheque} mode="directory" onOpen={none} onAskDelete={none} anyDeleteRunning={false} deletingThis={false} pendingStatus={undefined} onChangeStatus={none} />
        <SavedJobCard job={job} onOpen={none} onDelete={noDelete} anyDeleteRunning={false} deletingThis={false} />
        <ul>
          <SavedVoucherRow voucher={voucher} onOpen={none} />
        </ul>
      </>,
    );
    expect(document.querySelector('[data-slot="cheque-amount"]')!.textContent!.trim()).toBe(`AED ${shown}`.trim());
    expect(document.body.textContent).toContain(`AED ${shown}`.trim());
    expect(document.querySelector('[data-slot="saved-voucher-total"]')!.textContent!.trim()).toBe(`AED ${shown}`.trim());
  });
});
