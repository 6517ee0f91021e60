import type { JobCheque } from '@/engine/types';
import { VoucherLabelLine } from './VoucherLabelLine';
import { VoucherSheetFrame, VoucherSheetHead, VoucherSignatures, type VoucherSheetTexts } from './VoucherSheetParts';
import { formatVoucherDate } from './voucherDate';
import { cellText, rowRemarks, sumLineLabel, sumLineText, voucherBeing, voucherPaidTo, voucherWideRemarks } from './voucherTexts';

export interface JobVoucherSheetProps extends VoucherSheetTexts {
  /** This page's cheques. */
  pageCheques: readonly JobCheque[];
  /** Every cheque of the voucher (the date and the payee come from its first). */
  allCheques: readonly JobCheque[];
  pageNumber: number;
  pageCount: number;
  isFirstPage: boolean;
  isLastPage: boolean;
  printMode: boolean;
}

const cell = 'py-2 pr-3 align-top';

/** One A4 page of a cheque job's voucher. */
export function JobVoucherSheet(props: JobVoucherSheetProps) {
  const { pageCheques, allCheques, pageNumber, pageCount, isFirstPage, isLastPage, printMode } = props;
  const first = allCheques[0];
  return (
    <VoucherSheetFrame printMode={printMode} data-voucher-page={pageNumber}>
      <VoucherSheetHead texts={props} dateText={formatVoucherDate(first?.date ?? '')} />
      <p data-slot="voucher-page-line" className="text-right text-[0.78rem] leading-snug font-medium tracking-[0.14em] text-zinc-500 uppercase">
        Page {pageNumber} of {pageCount}
      </p>
      {isFirstPage ? (
        <>
          <VoucherLabelLine className="mt-4" label="Paid To" value={voucherPaidTo(first?.payee, props.customer)} />
          <VoucherLabelLine className="mt-4" label={sumLineLabel(props.currencyCode)} value={sumLineText(props.totalAmountWords)} />
          <VoucherLabelLine
            className="mt-4"
            label="Being"
            value={voucherBeing({
              propertyRef: props.propertyRef,
              voucherNo: props.voucherNo,
              unit: props.unit,
              contactNo: props.contactNo,
              memo: voucherWideRemarks(props.memo, allCheques.map((cheque) => cheque.memo)),
            })}
          />
        </>
      ) : (
        <p
          data-slot="voucher-continuation"
          className="mt-4 border-b border-zinc-500 pb-1 text-[0.9rem] leading-snug font-medium tracking-[0.14em] text-zinc-500 uppercase"
        >
          Voucher Continuation
        </p>
      )}
      <table
        data-slot="voucher-cheques"
        className={`${isFirstPage ? 'mt-8' : 'mt-5'} w-full border-collapse border-t border-zinc-600 text-left text-[0.9rem] leading-tight`}
      >
        <thead>
          <tr className="border-b border-zinc-600 font-bold">
            <th className={cell}>Cheque No</th>
            <th className={cell}>Cheque Date</th>
            <th className={cell}>Payee</th>
            <th className={cell}>Remarks</th>
            <th className="py-2 text-right align-top">Amount</th>
          </tr>
        </thead>
        <tbody>
          {pageCheques.map((cheque, index) => (
            <tr key={`${cheque.id}:${index}`} data-voucher-cheque={cheque.number} className="border-b border-zinc-400/80">
              <td className={cell}>{cheque.number}</td>
              <td className={`${cell} whitespace-nowrap`}>{formatVoucherDate(cheque.date)}</td>
              <td className={`${cell} break-words`}>{cellText(cheque.payee)}</td>
              <td className={`${cell} break-words`}>{cellText(rowRemarks(cheque.memo, props.memo))}</td>
              <td className="py-2 text-right align-top whitespace-nowrap">{cellText(cheque.amount)}</td>
            </tr>
          ))}
        </tbody>
        {isLastPage ? (
          <tfoot>
            <tr data-slot="voucher-total-row" className="border-t border-zinc-700 font-bold">
              <td colSpan={4} className="py-3 pr-3 text-right">
                Total :
              </td>
              <td className="py-3 text-right whitespace-nowrap">{props.totalAmount}</td>
            </tr>
          </tfoot>
        ) : null}
      </table>
      {isLastPage ? <VoucherSignatures /> : null}
    </VoucherSheetFrame>
  );
}
