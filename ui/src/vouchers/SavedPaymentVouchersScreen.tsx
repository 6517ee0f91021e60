import { useQuery } from '@tanstack/react-query';
import { PrinterIcon } from 'lucide-react';
import { useMemo, useState } from 'react';
import { LoadingScreen } from '@/kit/loading-screen';
import { paymentVoucherQueries, type AccountRecord, type PaymentVoucher } from '@/data';
import { Button } from '@/kit';
import { PaymentVoucherSheets } from './PaymentVoucherSheets';
import { VoucherDialogFrame } from './PaymentVoucherDialog';
import { SavedVoucherRow } from './SavedVoucherRow';
import { useVoucherPrinting } from './useVoucherPrinting';
import { VoucherPrintDeck } from './VoucherPrintDeck';
import { savedVoucherCheques, savedVoucherDetails } from './voucherRecord';
import { storedTotalWords, VOUCHER_TITLE, voucherAddressLines, voucherCompanyName } from './voucherTexts';

export const SAVED_VOUCHERS_TITLE = 'Saved Payment Vouchers';
export const VOUCHERS_LOAD_FAILED = 'Failed to load payment vouchers.';

/** A saved voucher's sheets, under the current letterhead. */
function SavedVoucherSheets({
  registration,
  voucher,
  printMode,
}: {
  registration: AccountRecord;
  voucher: PaymentVoucher;
  printMode: boolean;
}) {
  const cheques = useMemo(() => savedVoucherCheques(voucher), [voucher]);
  const details = useMemo(() => savedVoucherDetails(voucher), [voucher]);
  return (
    <PaymentVoucherSheets
      registration={registration}
      cheques={cheques}
      decimalPlaces={details.decimalPlaces}
      voucherTitle={VOUCHER_TITLE}
      companyName={voucherCompanyName(registration)}
      companyAddressLines={voucherAddressLines(registration.companyAddress)}
      voucherNo={details.voucherNo}
      customer={details.customer}
      unit={details.unit}
      contactNo={details.contactNo}
      propertyRef={details.propertyRef}
      memo={details.memo}
      currencyCode={details.currencyCode}
      totalAmount={details.totalAmount}
      totalAmountWords={storedTotalWords(details.totalAmount, details.decimalPlaces, details.currencyCode)}
      printMode={printMode}
    />
  );
}

/** The register of saved payment vouchers: open one as its sheets and print it again. */
export function SavedPaymentVouchersScreen({ registration }: { registration: AccountRecord }) {
  const query = useQuery(paymentVoucherQueries.list());
  const [selected, setSelected] = useState<PaymentVoucher | null>(null);
  // Like the voucher dialog, the deck stays active until printing has ended.
  const { voucherPrintActive: printing, printVoucher } = useVoucherPrinting();

  if (query.isPending) return <LoadingScreen title={SAVED_VOUCHERS_TITLE} />;

  const vouchers = query.data?.jobs ?? [];
  const print = () => {
    if (selected) printVoucher();
  };
  const voucherNo = selected && typeof selected.voucherNo === 'string' ? selected.voucherNo : '';

  return (
    <section data-view="payment-vouchers" className="mx-auto flex w-full max-w-[72rem] flex-col gap-5 p-6">
      <h1 className="text-2xl font-semibold">{SAVED_VOUCHERS_TITLE}</h1>
      {query.isError ? (
        <p role="alert" className="rounded-3xl border border-destructive/30 bg-destructive/10 px-5 py-4 text-sm text-destructive">
          {query.error.message !== '' ? query.error.message : VOUCHERS_LOAD_FAILED}
        </p>
      ) : vouchers.length === 0 ? (
        <p className="rounded-3xl border border-dashed px-5 py-10 text-center text-sm text-muted-foreground">
          No saved payment vouchers yet
        </p>
      ) : (
        <ul aria-label={SAVED_VOUCHERS_TITLE} className="flex flex-col gap-3">
          {vouchers.map((voucher, index) => (
            <SavedVoucherRow key={`${String(voucher.id)}:${index}`} voucher={voucher} onOpen={() => setSelected(voucher)} />
          ))}
        </ul>
      )}
      <VoucherDialogFrame
        open={selected !== null}
        onOpenChange={(open) => {
          if (!open) setSelected(null);
        }}
        title={voucherNo !== '' ? voucherNo : VOUCHER_TITLE}
        footer={
          <>
            <Button onClick={print}>
              <PrinterIcon />
              Print
            </Button>
            <Button variant="outline" onClick={() => setSelected(null)}>
              Close
            </Button>
          </>
        }
      >
        {selected ? <SavedVoucherSheets registration={registration} voucher={selected} printMode={false} /> : null}
      </VoucherDialogFrame>
      {selected ? (
        <VoucherPrintDeck root="saved-payment-voucher" active={printing}>
          <SavedVoucherSheets registration={registration} voucher={selected} printMode />
        </VoucherPrintDeck>
      ) : null}
    </section>
  );
}
