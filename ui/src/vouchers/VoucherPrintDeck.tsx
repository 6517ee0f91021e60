import type { ReactNode } from 'react';
import { PrintDeckFrame, type PrintDeckRoot } from '@/engine/PrintDeckFrame';

/**
 * A voucher's sheets in print form, attached to the body and printed while
 * active. It writes no page rule: the sheets print on A4 portrait.
 */
export function VoucherPrintDeck({
  active,
  root = 'payment-voucher',
  children,
}: {
  active: boolean;
  root?: Extract<PrintDeckRoot, 'payment-voucher' | 'saved-payment-voucher'>;
  children: ReactNode;
}) {
  return (
    <PrintDeckFrame root={root} active={active} settled ready>
      {children}
    </PrintDeckFrame>
  );
}
