import type { PaymentDetail } from '@/data/records';
import { VoucherLabelLine } from './VoucherLabelLine';
import { VoucherSheetFrame, VoucherSheetHead, VoucherSignatures, type VoucherSheetTexts } from './VoucherSheetParts';
import { formatVoucherDate } from './voucherDate';
import { cellText, NO_VALUE, sumLineLabel, sumLineText } from './voucherTexts';

/** What only a general cheque's voucher shows. */
export interface GeneralVoucherFields {
  paymentDetails: readonly PaymentDetail[];
  chequeNumber: number | null;
  chequeDate: string;
  issueDate: string;
  payeeName: string;
}

export interface GeneralVoucherSheetProps extends VoucherSheetTexts, GeneralVoucherFields {
  printMode: boolean;
}

const cell = 'py-2 pr-3 align-top break-words';

/**
 * The one page of a general cheque's voucher: the cheque and the payment
 * details it settles. Many details make the sheet grow rather than break.
 */
export function GeneralVoucherSheet(props: GeneralVoucherSheetProps) {
  const { paymentDetails, chequeNumber, printMode } = props;
  const rows: readonly PaymentDetail[] =
    paymentDetails.length > 0
      ? paymentDetails
      : [{ id: 'voucher-memo', docNo: '', date: '', refNo: '', description: props.memo, amount: props.totalAmount }];
  const number = chequeNumber === null || String(chequeNumber).trim() === '' ? NO_VALUE : String(chequeNumber);
  return (
    <VoucherSheetFrame printMode={printMode} data-voucher-page={1}>
      <VoucherSheetHead texts={props} dateText={formatVoucherDate(props.issueDate)} wide />
      <VoucherLabelLine className="mt-4" label="Paid To" value={cellText(props.payeeName)} />
      <VoucherLabelLine className="mt-4" label={sumLineLabel(props.currencyCode)} value={sumLineText(props.totalAmountWords)} />
      <div className="mt-4 flex gap-6 text-[0.95rem] leading-snug">
        <VoucherLabelLine className="flex-1" label="Cheque No" value={number} />
        <VoucherLabelLine className="flex-1" label="Cheque Date" value={formatVoucherDate(props.chequeDate)} />
      </div>
      {props.memo.trim() !== '' ? <VoucherLabelLine className="mt-4" label="Remarks" value={props.memo} /> : null}
      <table
        data-slot="voucher-details"
        className="mt-8 w-full table-fixed border-collapse border-t border-zinc-600 text-left text-[0.9rem] leading-snug"
      >
        {/* The date column holds "30 Nov 2026" on one line (at 14 % it
            wrapped every date); the description gives up the room. */}
        <colgroup>
          <col className="w-[14%]" />
          <col className="w-[17%]" />
          <col className="w-[11%]" />
          <col className="w-[42%]" />
          <col className="w-[16%]" />
        </colgroup>
        <thead>
          <tr className="border-b border-zinc-600 font-bold">
            <th className={cell}>Doc No</th>
            <th className={cell}>Date</th>
            <th className={cell}>Ref No</th>
            <th className={cell}>Description</th>
            <th className="py-2 text-right align-top">Amount</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((detail, index) => (
            <tr key={`${detail.id}:${index}`} className="border-b border-zinc-400/80">
              <td className={cell}>{cellText(detail.docNo)}</td>
              <td className={cell}>{formatVoucherDate(detail.date)}</td>
              <td className={cell}>{cellText(detail.refNo)}</td>
              <td className={`${cell} whitespace-pre-line`}>{cellText(detail.description)}</td>
              <td className="py-2 text-right align-top break-words">{cellText(detail.amount)}</td>
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr className="border-t border-zinc-700 font-bold">
            <td colSpan={4} className="py-3 pr-3 text-right">
              Total :
            </td>
            <td className="py-3 text-right">{props.totalAmount}</td>
          </tr>
        </tfoot>
      </table>
      <VoucherSignatures />
    </VoucherSheetFrame>
  );
}
