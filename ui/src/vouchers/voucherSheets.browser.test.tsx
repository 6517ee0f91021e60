import '@/kit/theme.css';

import { cleanup, render } from '@testing-library/react';
import { page } from 'vitest/browser';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { JobVoucherSheet } from './JobVoucherSheet';
import { PaymentVoucherSheets } from './PaymentVoucherSheets';
import { testCheques, testDetails, testRegistration } from './testVoucher';
import { voucherTotal } from './voucherTexts';

afterEach(cleanup);

beforeAll(async () => {
  await document.fonts.load('700 16px "Space Grotesk Variable"', 'Payment Voucher 0123456789');
});

/** A4's height in CSS pixels. */
const A4_HEIGHT_PX = (297 / 25.4) * 96;

const total = voucherTotal(testCheques(53).map((c) => c.amount), 2, 'AED');
const texts = {
  voucherTitle: 'Payment Voucher',
  companyName: 'Harbour Lettings LLC',
  companyAddressLines: ['Harbour Road 9, Dubai Marina', 'PO Box 1234, Dubai'],
  ...testDetails,
  totalAmount: total.text,
  totalAmountWords: total.words,
};

function renderSheets(count: number) {
  render(<PaymentVoucherSheets {...texts} registration={testRegistration} cheques={testCheques(count)} printMode />);
  return [...document.querySelectorAll<HTMLElement>('[data-slot="voucher-sheet"]')];
}

/** How far a sheet's content reaches, its bottom margin and frame included, whatever its least height. */
function contentHeight(sheet: HTMLElement): number {
  const last = sheet.lastElementChild!.getBoundingClientRect();
  return last.bottom - sheet.getBoundingClientRect().top + (12 / 25.4) * 96 + 1;
}

describe('job voucher sheets with the real styles', () => {
  it.each([1, 12, 13, 27, 28, 32, 33, 47, 52, 53])('of %i cheques each fit one A4 page', async (count) => {
    await page.viewport(1200, 900);
    const sheets = renderSheets(count);
    for (const sheet of sheets) {
      expect(sheet.getBoundingClientRect().width).toBeCloseTo((210 / 25.4) * 96, 1);
      expect(contentHeight(sheet)).toBeLessThanOrEqual(A4_HEIGHT_PX);
      expect(sheet.getBoundingClientRect().height).toBeCloseTo(A4_HEIGHT_PX, 0);
    }
  });

  it.each([
    [15, true],
    [16, false],
  ])('a last continuation sheet of %i one-line rows fits: %s', async (rows, fits) => {
    await page.viewport(1200, 900);
    const cheques = testCheques(12 + rows);
    render(
      <JobVoucherSheet
        {...texts}
        companyLogoUrl=""
        pageCheques={cheques.slice(12)}
        allCheques={cheques}
        pageNumber={2}
        pageCount={2}
        isFirstPage={false}
        isLastPage
        printMode
      />,
    );
    const sheet = document.querySelector<HTMLElement>('[data-slot="voucher-sheet"]')!;
    expect(contentHeight(sheet) <= A4_HEIGHT_PX).toBe(fits);
  });
});
