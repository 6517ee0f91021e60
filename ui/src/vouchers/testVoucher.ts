// A voucher for the sheet tests, its cheques' texts each short enough to stay
// on one line of the table (a longer payee or remark wraps and makes its row
// taller).

import type { AccountRecord } from '@/data/records';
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
