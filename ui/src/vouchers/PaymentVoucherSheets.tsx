import type { AccountRecord, PaymentDetail } from '@/data/records';
import type { JobCheque } from '@/engine/types';
import { GeneralVoucherSheet } from './GeneralVoucherSheet';
import { JobVoucherSheet } from './JobVoucherSheet';
import { paginateVoucherCheques } from './voucherPagination';

export type VoucherVariant = 'job' | 'general';

export interface PaymentVoucherSheetsProps {
  registration: AccountRecord;
  cheques: readonly JobCheque[];
  voucherTitle: string;
  companyName: string;
  companyAddressLines: readonly string[];
  voucherNo: string;
  customer: string;
  unit: string;
  contactNo: string;
  propertyRef: string;
  memo: string;
  currencyCode: string;
  totalAmount: string;
  totalAmountWords: string;
  variant?: VoucherVariant;
  paymentDetails?: readonly PaymentDetail[];
  chequeNumber?: number | null;
  chequeDate?: string;
  issueDate?: string;
  payeeName?: string;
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
  ...texts
}: PaymentVoucherSheetsProps) {
  const companyLogoUrl = typeof registration.companyLogoUrl === 'string' ? registration.companyLogoUrl : '';
  if (variant === 'general') {
    return (
      <GeneralVoucherSheet
        {...texts}
        companyLogoUrl={companyLogoUrl}
        paymentDetails={paymentDetails}
        chequeNumber={chequeNumber}
        chequeDate={chequeDate}
        issueDate={issueDate}
        payeeName={payeeName}
        printMode={printMode}
      />
    );
  }
  const pages = paginateVoucherCheques(cheques);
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
