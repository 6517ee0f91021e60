// A voucher for the sheet tests, its cheques' texts each short enough to stay
// on one line of the table (a longer payee or remark wraps and makes its row
// taller).

import type { AccountRecord } from '@/data/records';
import type { VoucherDetails } from './voucherRecord';
import type { JobCheque } from '@/engine/types';

export const testRegistration = {
  deploymentMode: 'private',
  appType: 'REAL_ESTATE',
  accountName: 'Harbour',
  companyName: 'Harbour Lettings LLC',
  companyAddress: 'Harbour Road 9, Dubai Marina\nPO Box 1234, Dubai',
  companyLogoUrl: '',
} as unknown as AccountRecord;

export function testCheques(count: number): JobCheque[] {
  return Array.from({ length: count }, (_, index) => ({
    id: `repeat-${index}`,
    number: 100001 + index,
    date: '15/09/2026',
    amount: '12,500.00',
    amountWordsLine1: '',
    amountWordsLine2: '',
    payee: 'Emirates Facilities Mgmt',
    crossing: 'A/C Payee',
    memo: 'September rent',
  }));
}

/** A job's details as the sample import fills them, with a memo. */
export const testDetails: VoucherDetails = {
  voucherNo: 'PV-1001',
  customer: 'Sample Tenant',
  unit: 'A-102',
  contactNo: '+971500000000',
  propertyRef: 'Marina Tower',
  memo: 'Rent',
  currencyCode: 'AED',
  decimalPlaces: 2,
};
