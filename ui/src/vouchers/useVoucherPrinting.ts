import { useCallback, useState } from 'react';
import { runPrintSequence } from '@/engine';
import { desktopBridge } from '@/platform/bridge';

/** A payment voucher's print: its deck active while the dialog prints; no settle wait (the sheets are HTML). */
export function useVoucherPrinting() {
  const [voucherPrintActive, setVoucherPrintActive] = useState(false);
  const printVoucher = useCallback(() => {
    void runPrintSequence({
      start: () => setVoucherPrintActive(true),
      waitForDeck: false,
      waitForEnd: true,
      end: () => setVoucherPrintActive(false),
      bridge: desktopBridge() ?? null,
    }).catch(() => undefined);
  }, []);
  return { voucherPrintActive, printVoucher };
}
