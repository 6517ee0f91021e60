import { CalendarDaysIcon, HashIcon, ReceiptIcon } from 'lucide-react';
import type { GeneralCheque, GeneralChequeStatus } from '@/data';
import { ChequeStatusBadge } from './ChequeStatusBadge';
import { createdDateLabel } from '@/inputs/savedJobs';
import { chequeNumberText, chequeTitle, invoiceCountText } from './registerRules';

/** The cheque part of a register card: who, on which chequebook, what for, when and with how many invoices. */
export function ChequeRegisterRow({ cheque, status, narrowBadge }: { cheque: GeneralCheque; status: GeneralChequeStatus; narrowBadge: boolean }) {
  const memo = typeof cheque.memo === 'string' ? cheque.memo.trim() : '';
  return (
    <span className="flex min-w-0 flex-col gap-1 text-left">
      <span className="flex items-center gap-2">
        <span data-slot="cheque-title" className="truncate text-base font-semibold">
          {chequeTitle(cheque)}
        </span>
        {narrowBadge ? <ChequeStatusBadge status={status} className="lg:hidden" /> : null}
      </span>
      <span className="truncate text-sm text-muted-foreground">
        {cheque.bank?.name ?? ''} / {cheque.template?.name ?? ''}
      </span>
      {memo !== '' ? <span className="truncate text-sm">{memo}</span> : null}
      <span className="flex flex-wrap gap-x-4 gap-y-1 text-xs text-muted-foreground [&_svg]:size-3.5">
        <span data-slot="cheque-number" className="inline-flex items-center gap-1.5 font-medium text-foreground">
          <HashIcon aria-hidden="true" />
          {chequeNumberText(cheque.chequeNumber)}
        </span>
        <span className="inline-flex items-center gap-1.5">
          <CalendarDaysIcon aria-hidden="true" />
          {createdDateLabel(cheque.createdAt)}
        </span>
        <span className="inline-flex items-center gap-1.5">
          <ReceiptIcon aria-hidden="true" />
          {invoiceCountText(cheque.paymentDetails)}
        </span>
      </span>
    </span>
  );
}
