import { describe, expect, it } from 'vitest';
import { formatVoucherDate } from './voucherDate';
import { paginateVoucherCheques } from './voucherPagination';
import {
  cellText,
  letterheadInitials,
  storedTotalWords,
  sumLineLabel,
  sumLineText,
  voucherAddressLines,
  voucherBeing,
  voucherWideRemarks,
  voucherCompanyName,
  voucherPaidTo,
  voucherTotal,
} from './voucherTexts';
import { describeInTimeZones } from '@/spreadsheets/testTimeZones';

const numbers = (count: number) => Array.from({ length: count }, (_, i) => i + 1);

describe('voucher pagination', () => {
  it.each([
    [0, [0]],
    [1, [1]],
    [12, [12]],
    [13, [12, 1]],
    [27, [12, 15]],
    // The last sheet carries the total and the signatures: 15 rows at most.
    [28, [12, 15, 1]],
    [32, [12, 19, 1]],
    [33, [12, 20, 1]],
    [47, [12, 20, 15]],
    [52, [12, 20, 19, 1]],
    [53, [12, 20, 20, 1]],
  ])('%i cheques make pages of %j', (count, sizes) => {
    const pages = paginateVoucherCheques(numbers(count));
    expect(pages.map((page) => page.length)).toEqual(sizes);
    // Every cheque once, in order.
    expect(pages.flat()).toEqual(numbers(count));
  });

  it('no page is larger than its sheet holds, up to 500 cheques', () => {
    for (let count = 0; count <= 500; count += 1) {
      const pages = paginateVoucherCheques(numbers(count));
      expect(pages[0]!.length).toBeLessThanOrEqual(12);
      pages.slice(1).forEach((page, index) => {
        expect(page.length).toBeGreaterThan(0);
        expect(page.length).toBeLessThanOrEqual(index === pages.length - 2 ? 15 : 20);
      });
    }
  });
});

describeInTimeZones('voucher dates in %s', () => {

  it.each([
    ['05/05/2026', '05 May 2026'],
    ['01/09/2026', '01 Sep 2026'],
    ['31/12/2026', '31 Dec 2026'],
    ['29/02/2028', '29 Feb 2028'],
    // Not a real day, not strict, or no date: shown as they are.
    ['29/02/2027', '29/02/2027'],
    ['5/5/2026', '5/5/2026'],
    ['2026-05-05', '2026-05-05'],
    ['soon', 'soon'],
    ['', '-'],
  ])('%j shows as %j', (text, shown) => {
    expect(formatVoucherDate(text)).toBe(shown);
  });
});

describe('voucher totals and words', () => {
  it.each([
    [['1,250.00', '1,250.50'], 2, 'AED', '2,500.50', 'Two Thousand Five Hundred Dirhams and Fifty Fils Only'],
    [['1,250', '750'], 0, 'AED', '2,000', 'Two Thousand Only'],
    [['10.25', '0.75'], 2, 'USD', '11.00', 'Eleven Only'],
    [['99.99'], 2, 'USD', '99.99', 'Ninety Nine Dollars and Ninety Nine Cents Only'],
    [['1.5'], 1, 'GBP', '1.5', 'One Pound and Fifty Pence Only'],
    // An amount that does not parse adds nothing.
    [['1,000.00', 'n/a', '', '-5'], 2, 'AED', '1,000.00', 'One Thousand Only'],
    [[], 2, 'AED', '0.00', 'Zero Only'],
    // A code outside the table is written in the first row's names.
    [['2.50'], 2, 'XYZ', '2.50', 'Two Dirhams and Fifty Fils Only'],
    // Three places that are no whole number of hundredths have no true words.
    [['1.005'], 3, 'AED', '1.005', ''],
  ])('%j at %i places in %s total %s', (amounts, places, code, total, words) => {
    expect(voucherTotal(amounts, places, code)).toEqual({ text: total, words });
  });

  it('sums past what a floating-point number holds exactly', () => {
    expect(voucherTotal(['9,007,199,254,740,993.01', '0.02'], 2, 'AED').text).toBe('9,007,199,254,740,993.03');
  });

  it('a stored total that does not parse stands as its own words', () => {
    expect(storedTotalWords('1,250.00', 2, 'AED')).toBe('One Thousand Two Hundred Fifty Only');
    expect(storedTotalWords('lots', 2, 'AED')).toBe('lots');
    expect(sumLineText('Ten Only')).toBe('** Ten Only **');
  });
});

describe('the letterhead', () => {
  it.each([
    [{ companyName: 'Harbour Lettings LLC', accountName: 'Harbour' }, 'Harbour Lettings LLC', 'HA'],
    [{ companyName: '', accountName: 'marina homes' }, 'marina homes', 'MA'],
    [{ companyName: '   ', accountName: 'Office' }, 'Office', 'OF'],
    [{ companyName: null, accountName: undefined }, '', ''],
    [{ companyName: 'ملك', accountName: '' }, 'ملك', 'مل'],
  ])('%j is headed %j with initials %j', (registration, name, initials) => {
    expect(voucherCompanyName(registration)).toBe(name);
    expect(letterheadInitials(name)).toBe(initials);
  });

  it.each([
    ['Harbour Road 9\nDubai', ['Harbour Road 9', 'Dubai']],
    ['  Tower A \r\n\r\n  PO Box 1 \n', ['Tower A', 'PO Box 1']],
    ['', []],
    [null, []],
  ])('address %j gives lines %j', (address, lines) => {
    expect(voucherAddressLines(address)).toEqual(lines);
  });
});

describe('the label lines', () => {
  const none = { propertyRef: '', voucherNo: '', unit: '', contactNo: '', memo: '' };

  it.each([
    [none, '-'],
    [{ ...none, memo: '  ' }, '-'],
    [
      { propertyRef: 'Marina Tower', voucherNo: 'PV-1001', unit: 'A-102', contactNo: '+971500000000', memo: 'May rent' },
      'Property Reference: Marina Tower; Contract No: PV-1001; Unit Reference: A-102; Contact No: +971500000000; Remarks: May rent',
    ],
    [{ ...none, unit: ' B-7 ', memo: 'Deposit' }, 'Unit Reference: B-7; Remarks: Deposit'],
  ])('"Being" of %j is %j', (references, being) => {
    expect(voucherBeing(references)).toBe(being);
  });

  it.each([
    ['AED', 'Sum of Dhs.'],
    ['', 'Sum of Dhs.'],
    ['USD', 'Sum of US Dollars'],
    ['EUR', 'Sum of Euros'],
    ['GBP', 'Sum of Pounds Sterling'],
    ['SAR', 'Sum of Saudi Riyals'],
    // Outside the table: the code itself.
    ['JPY', 'Sum of JPY'],
    ['constructor', 'Sum of constructor'],
  ])('the words line of a %j voucher is labelled %j', (code, label) => {
    expect(sumLineLabel(code)).toBe(label);
  });

  it.each([
    ['every row the same', 'Rent', ['Rent', 'Rent ', ''], 'Rent'],
    ['rows without their own', 'Rent', ['', ''], 'Rent'],
    ['no rows', 'Rent', [], 'Rent'],
    ['rows that differ', 'Rent', ['Rent', 'Deposit'], ''],
    ['one row of its own beside the memo', 'Rent', ['', 'Deposit'], ''],
  ])('the voucher-wide remarks with %s', (_case, memo, rows, remarks) => {
    expect(voucherWideRemarks(memo, rows)).toBe(remarks);
  });

  it.each([
    ['Sample Tenant', 'Customer', 'Sample Tenant'],
    ['', 'Customer', 'Customer'],
    ['  ', ' Customer ', 'Customer'],
    [undefined, '', '-'],
  ])('"Paid To" of payee %j and customer %j is %j', (payee, customer, paidTo) => {
    expect(voucherPaidTo(payee, customer)).toBe(paidTo);
  });

  it.each([
    ['A/C', 'A/C'],
    ['', '-'],
    ['  ', '-'],
    [null, '-'],
  ])('a cell of %j shows %j', (value, shown) => {
    expect(cellText(value)).toBe(shown);
  });
});
