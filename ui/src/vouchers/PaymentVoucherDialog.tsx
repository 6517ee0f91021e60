import { PrinterIcon, SaveIcon } from 'lucide-react';
import { useMemo, type ReactNode } from 'react';
import { mutationErrorMessage, useSavePaymentVoucherMutation, type AccountRecord, type Bank, type ChequeTemplate } from '@/data';
import type { JobCheque } from '@/engine/types';
import { Button, Dialog, DialogContent, DialogHeader, DialogTitle, cn } from '@/kit';
import { PaymentVoucherSheets, type VoucherVariant } from './PaymentVoucherSheets';
import { VoucherPrintDeck } from './VoucherPrintDeck';
import type { GeneralVoucherFields } from './GeneralVoucherSheet';
import { paymentVoucherRecord, type VoucherDetails } from './voucherRecord';
import { VOUCHER_TITLE, voucherAddressLines, voucherCompanyName, voucherTotal } from './voucherTexts';

export const VOUCHER_SAVED = 'Payment voucher saved.';
export const VOUCHER_ALREADY_SAVED = 'This payment voucher job is already saved.';
export const VOUCHER_SAVE_FAILED = 'Failed to save payment voucher.';

export interface PaymentVoucherDialogProps extends VoucherDetails, Partial<GeneralVoucherFields> {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  registration: AccountRecord;
  bank: Bank;
  template: ChequeTemplate;
  cheques: readonly JobCheque[];
  printActive: boolean;
  onPrint: () => void;
  variant?: VoucherVariant;
}

/** The dialog of the size every voucher dialog has: sheets in the middle, its own footer. */
export function VoucherDialogFrame({
  open,
  onOpenChange,
  title,
  footer,
  children,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  footer: ReactNode;
  children: ReactNode;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        aria-describedby={undefined}
        className="flex h-[88vh] w-[min(94vw,78rem)] max-w-[min(94vw,78rem)] flex-col gap-0 overflow-hidden p-0"
      >
        <DialogHeader className="no-print border-b px-6 py-4 pr-14">
          <DialogTitle>{title}</DialogTitle>
        </DialogHeader>
        <div data-slot="voucher-sheets" className="min-h-0 flex-1 overflow-auto bg-theme-50/45 p-6">
          <div className="mx-auto flex max-w-[210mm] flex-col items-center gap-6">{children}</div>
        </div>
        <div className="no-print flex flex-wrap items-center justify-end gap-2 border-t px-6 py-4">{footer}</div>
      </DialogContent>
    </Dialog>
  );
}

/** A cheque job's or a general cheque's payment voucher: shown as A4 sheets, saved (jobs) and printed. */
export function PaymentVoucherDialog({
  open,
  onOpenChange,
  registration,
  bank,
  template,
  cheques,
  voucherNo,
  customer,
  unit,
  contactNo,
  propertyRef,
  memo,
  currencyCode,
  decimalPlaces,
  printActive,
  onPrint,
  variant = 'job',
  paymentDetails = [],
  chequeNumber = null,
  chequeDate = '',
  issueDate = '',
  payeeName = '',
}: PaymentVoucherDialogProps) {
  const companyName = useMemo(() => voucherCompanyName(registration), [registration]);
  const companyAddressLines = useMemo(() => voucherAddressLines(registration.companyAddress), [registration.companyAddress]);
  const total = useMemo(
    () => voucherTotal(cheques.map((cheque) => cheque.amount), decimalPlaces, currencyCode),
    [cheques, decimalPlaces, currencyCode],
  );
  const save = useSavePaymentVoucherMutation();

  const changeOpen = (next: boolean) => {
    // The status line starts empty next time; a save under way still finishes.
    if (!next) save.reset();
    onOpenChange(next);
  };

  const sendSave = () => {
    const details = { voucherNo, customer, unit, contactNo, propertyRef, memo, currencyCode, decimalPlaces };
    save.mutate(paymentVoucherRecord(bank, template, cheques, details, total.text));
  };

  const sheets = (printMode: boolean) => (
    <PaymentVoucherSheets
      registration={registration}
      cheques={cheques}
      decimalPlaces={decimalPlaces}
      voucherTitle={VOUCHER_TITLE}
      companyName={companyName}
      companyAddressLines={companyAddressLines}
      voucherNo={voucherNo}
      customer={customer}
      unit={unit}
      contactNo={contactNo}
      propertyRef={propertyRef}
      memo={memo}
      currencyCode={currencyCode}
      totalAmount={total.text}
      totalAmountWords={total.words}
      variant={variant}
      paymentDetails={paymentDetails}
      chequeNumber={chequeNumber}
      chequeDate={chequeDate}
      issueDate={issueDate}
      payeeName={payeeName}
      printMode={printMode}
    />
  );

  let status: { text: string; tone: 'success' | 'muted' | 'error' } | null = null;
  if (save.isSuccess) status = save.data.job ? { text: VOUCHER_SAVED, tone: 'success' } : { text: VOUCHER_ALREADY_SAVED, tone: 'muted' };
  else if (save.isError) status = { text: mutationErrorMessage(save.error, VOUCHER_SAVE_FAILED), tone: 'error' };

  return (
    <>
      <VoucherDialogFrame
        open={open}
        onOpenChange={changeOpen}
        title={VOUCHER_TITLE}
        footer={
          <>
            <p
              role="status"
              data-tone={status?.tone}
              className={cn(
                'mr-auto min-w-0 text-sm',
                status?.tone === 'success' && 'text-theme-700',
                status?.tone === 'muted' && 'text-muted-foreground',
                status?.tone === 'error' && 'text-destructive',
              )}
            >
              {status?.text}
            </p>
            <Button variant="outline" onClick={() => changeOpen(false)}>
              Close
            </Button>
            {variant === 'job' ? (
              <Button variant="outline" onClick={sendSave} isLoading={save.isPending}>
                {save.isPending ? null : <SaveIcon />}
                Save
              </Button>
            ) : null}
            <Button onClick={onPrint}>
              <PrinterIcon />
              Print
            </Button>
          </>
        }
      >
        {sheets(false)}
      </VoucherDialogFrame>
      <VoucherPrintDeck active={printActive}>{sheets(true)}</VoucherPrintDeck>
    </>
  );
}
