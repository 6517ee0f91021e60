// The pieces every payment voucher sheet is built of: the A4 frame, the
// letterhead, the amount row, the title and the signature lines, and the
// texts every sheet of one voucher shows alike.

import type { ReactNode } from 'react';
import { cn } from '@/kit';
import type { VoucherDetails } from './voucherRecord';
import { letterheadInitials, NO_VALUE } from './voucherTexts';

/** What every sheet of one voucher shows alike. */
export interface VoucherSheetTexts extends Omit<VoucherDetails, 'decimalPlaces'> {
  voucherTitle: string;
  companyName: string;
  companyAddressLines: readonly string[];
  companyLogoUrl: string;
  totalAmount: string;
  totalAmountWords: string;
}

export function VoucherSheetFrame({
  printMode,
  className,
  children,
  ...data
}: {
  printMode: boolean;
  className?: string;
  children: ReactNode;
} & Record<`data-${string}`, string | number | boolean | undefined>) {
  return (
    <section
      data-slot="voucher-sheet"
      {...data}
      className={cn(
        // Exactly the sheet's width; its height grows only if its content
        // does, which the pagination keeps from happening.
        'flex w-[210mm] max-w-full flex-col border border-zinc-300 bg-white p-[12mm] font-sans text-black',
        printMode ? 'print-page min-h-[297mm] max-w-none' : 'min-h-[297mm] shadow-surface-lg',
        className,
      )}
    >
      {children}
    </section>
  );
}

export function VoucherLetterhead({
  companyName,
  companyAddressLines,
  companyLogoUrl,
}: {
  companyName: string;
  companyAddressLines: readonly string[];
  companyLogoUrl: string;
}) {
  return (
    <header data-slot="voucher-letterhead" className="flex items-start justify-between gap-8">
      <div className="flex h-20 w-28 shrink-0 items-center justify-center">
        {companyLogoUrl !== '' ? (
          <img src={companyLogoUrl} alt={`${companyName} logo`} className="max-h-full max-w-full object-contain" />
        ) : (
          <span data-slot="voucher-initials" className="text-[0.875rem] font-semibold tracking-[0.16em] text-zinc-500">
            {letterheadInitials(companyName)}
          </span>
        )}
      </div>
      <div className="max-w-[45%] text-right">
        <p data-slot="voucher-company" className="text-[1.05rem] leading-snug font-extrabold tracking-[0.05em] uppercase">
          {companyName}
        </p>
        {companyAddressLines.length > 0 ? (
          <div className="mt-1 text-[0.8rem] leading-5 font-semibold uppercase">
            {companyAddressLines.map((line, index) => (
              <p key={index}>{line}</p>
            ))}
          </div>
        ) : null}
      </div>
    </header>
  );
}

export function VoucherAmountRow({
  currencyCode,
  totalAmount,
  voucherNo,
  dateText,
  wide,
}: {
  currencyCode: string;
  totalAmount: string;
  voucherNo: string;
  dateText: string;
  /** The general sheet's right block is a little wider. */
  wide?: boolean;
}) {
  return (
    <div data-slot="voucher-amount-row" className="mt-5 flex items-end gap-6">
      <div className="min-w-0 flex-1">
        <p className="text-[0.85rem] leading-snug font-medium">{currencyCode}</p>
        <p
          data-slot="voucher-total-box"
          className="mt-1 inline-block min-w-48 border border-zinc-500 px-3 py-1 text-[1.35rem] leading-tight font-bold tracking-tight"
        >
          {totalAmount}
        </p>
      </div>
      <div className={cn('text-right text-[0.95rem] leading-snug font-semibold', wide ? 'min-w-48' : 'min-w-44')}>
        <p data-slot="voucher-number">
          <span>No :</span>
          <span className="ml-2">{voucherNo.trim() !== '' ? voucherNo : NO_VALUE}</span>
        </p>
        <p data-slot="voucher-date">
          <span>Date:</span>
          <span className="ml-2">{dateText}</span>
        </p>
      </div>
    </div>
  );
}

export function VoucherTitle({ title }: { title: string }) {
  return (
    <h2 data-slot="voucher-title" className="mt-2 text-center text-[1.9rem] leading-none font-black tracking-tight uppercase">
      {title}
    </h2>
  );
}

/** Letterhead, amount row and title: the top of every voucher sheet. */
export function VoucherSheetHead({
  texts,
  dateText,
  wide,
}: {
  texts: Pick<
    VoucherSheetTexts,
    'companyName' | 'companyAddressLines' | 'companyLogoUrl' | 'currencyCode' | 'totalAmount' | 'voucherNo' | 'voucherTitle'
  >;
  dateText: string;
  wide?: boolean;
}) {
  return (
    <>
      <VoucherLetterhead
        companyName={texts.companyName}
        companyAddressLines={texts.companyAddressLines}
        companyLogoUrl={texts.companyLogoUrl}
      />
      <VoucherAmountRow
        currencyCode={texts.currencyCode}
        totalAmount={texts.totalAmount}
        voucherNo={texts.voucherNo}
        dateText={dateText}
        wide={wide}
      />
      <VoucherTitle title={texts.voucherTitle} />
    </>
  );
}

export function VoucherSignatures() {
  return (
    <div data-slot="voucher-signatures" className="mt-24 grid grid-cols-3 gap-12 text-center text-[0.95rem] leading-snug">
      {['Prepared By', 'Approved By', 'Received By'].map((label) => (
        <p key={label} className="border-t border-zinc-700 pt-1">
          {label}
        </p>
      ))}
    </div>
  );
}
