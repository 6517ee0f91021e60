import type { AccountRecord } from '@/data/records';
import { amountInFigures } from '@/engine/amounts';
import type { JobCheque } from '@/engine/types';
import { GeneralVoucherSheet, type GeneralVoucherFields } from './GeneralVoucherSheet';
import { JobVoucherSheet } from './JobVoucherSheet';
import type { VoucherSheetTexts } from './VoucherSheetParts';
import { paginateVoucherCheques } from './voucherPagination';

export type VoucherVariant = 'job' | 'general';

export interface PaymentVoucherSheetsProps extends Omit<VoucherSheetTexts, 'companyLogoUrl'>, Partial<GeneralVoucherFields> {
  registration: AccountRecord;
  cheques: readonly JobCheque[];
  /** The places every amount on the sheets shows, however its text was typed or stored. */
  decimalPlaces: number;
  variant?: VoucherVariant;
  printMode?: boolean;
}

/** The voucher's sheets: one for a general cheque, one per page of cheques for a job. */
export function PaymentVoucherSheets({
  registration,
  cheques,
  variant = 'job',
  paymentDetails = [],
  chequeNumber = null,
  chequeDate = '',
  issueDate = '',
  payeeName = '',
  printMode = false,
  decimalPlaces,
  ...shown
}: PaymentVoucherSheetsProps) {
  const figures = (amount: string) => amountInFigures(amount, decimalPlaces);
  const texts = { ...shown, totalAmount: figures(shown.totalAmount) };
  const companyLogoUrl = typeof registration.companyLogoUrl === 'string' ? registration.companyLogoUrl : '';
  if (variant === 'general') {
    return (
      <GeneralVoucherSheet
        {...texts}
        companyLogoUrl={companyLogoUrl}
        paymentDetails={paymentDetails.map((detail) => ({ ...detail, amount: figures(detail.amount) }))}
        chequeNumber={chequeNumber}
        chequeDate={chequeDate}
        issueDate={issueDate}
        payeeName={payeeName}
        printMode={printMode}
      />
    );
  }
  const pages = paginateVoucherCheques(cheques.map((cheque) => ({ ...cheque, amount: figures(cheque.amount) })));
  return (
    <>
      {pages.map((pageCheques, index) => (
        <JobVoucherSheet
          key={index}
          {...texts}
          companyLogoUrl={companyLogoUrl}
          pageCheques={pageCheques}
          allCheques={cheques}
          pageNumber={index + 1}
          pageCount={pages.length}
          isFirstPage={index === 0}
          isLastPage={index === pages.length - 1}
          printMode={printMode}
        />
      ))}
    </>
  );
}
