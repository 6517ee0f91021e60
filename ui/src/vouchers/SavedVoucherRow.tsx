import { Building2Icon, CalendarIcon, DoorOpenIcon, PhoneIcon, ReceiptTextIcon } from 'lucide-react';
import type { PaymentVoucher } from '@/data/records';
import { amountInFigures } from '@/engine/amounts';
import {
  chequeCountLabel,
  savedVoucherBankLine,
  savedVoucherChequeCount,
  savedVoucherCreatedLabel,
  savedVoucherDetailItems,
  savedVoucherTitle,
  type SavedVoucherDetailKind,
} from './savedVoucherList';

const DETAIL_ICONS: Record<SavedVoucherDetailKind, typeof DoorOpenIcon> = {
  unit: DoorOpenIcon,
  contact: PhoneIcon,
  property: Building2Icon,
};

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** One saved voucher of the register: a button that opens it. */
export function SavedVoucherRow({ voucher, onOpen }: { voucher: PaymentVoucher; onOpen: () => void }) {
  const created = savedVoucherCreatedLabel(voucher.createdAt);
  const { bankLabel, templateName } = savedVoucherBankLine(voucher);
  return (
    <li>
      <button
        type="button"
        data-saved-voucher={text(voucher.id)}
        onClick={onOpen}
        className="flex w-full flex-col gap-3 rounded-3xl border bg-card px-5 py-4 text-left shadow-surface-sm transition-colors outline-none hover:bg-muted focus-visible:ring-[3px] focus-visible:ring-ring/50 sm:flex-row sm:items-center sm:justify-between"
      >
        <div className="min-w-0">
          <p data-slot="saved-voucher-title" className="truncate font-semibold">
            {savedVoucherTitle(voucher)}
          </p>
          <p data-slot="saved-voucher-meta" className="mt-1 flex flex-wrap items-center gap-x-4 gap-y-1 text-xs text-muted-foreground">
            {created !== null ? (
              <span className="inline-flex items-center gap-1">
                <CalendarIcon aria-hidden="true" className="size-3.5" />
                {created}
              </span>
            ) : null}
            <span className="inline-flex items-center gap-1">
              <ReceiptTextIcon aria-hidden="true" className="size-3.5" />
              {chequeCountLabel(savedVoucherChequeCount(voucher))}
            </span>
            {savedVoucherDetailItems(voucher).map(({ kind, text: detail }) => {
              const Icon = DETAIL_ICONS[kind];
              return (
                <span key={kind} data-detail={kind} className="inline-flex items-center gap-1">
                  <Icon aria-hidden="true" className="size-3.5" />
                  {detail}
                </span>
              );
            })}
          </p>
        </div>
        <div className="shrink-0 sm:text-right">
          <p data-slot="saved-voucher-total" className="font-semibold">
            {text(voucher.currencyCode)} {amountInFigures(text(voucher.totalAmount), voucher.decimalPlaces)}
          </p>
          <p data-slot="saved-voucher-bank" className="text-xs text-muted-foreground">
            {bankLabel !== null ? (
              <>
                <span className="font-bold">{bankLabel}</span> /{' '}
              </>
            ) : null}
            {templateName}
          </p>
        </div>
      </button>
    </li>
  );
}
