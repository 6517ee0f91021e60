import { useCallback, useRef, useState } from 'react';
import { computeChequeGeometry, runPrintSequence, type ChequeTemplate, type PrintSequence, type PrintTarget } from '@/engine';
import { desktopBridge } from '@/platform/bridge';

/**
 * The print target of a screen's cheque deck and the print sequence that
 * sets it: on the template's own sheet, through the desktop bridge where
 * there is one. Each sequence clears the target only while it still holds
 * its own, so a later print is not cut short by an earlier one ending.
 */
export function useChequePrinting(template: ChequeTemplate) {
  const [printTarget, setPrintTarget] = useState<PrintTarget>(null);
  const printRun = useRef(0);
  const geometry = computeChequeGeometry(template);
  const pageSizeRef = useRef({ widthMm: geometry.pageWidthMm, heightMm: geometry.pageHeightMm });
  pageSizeRef.current = { widthMm: geometry.pageWidthMm, heightMm: geometry.pageHeightMm };

  const printCheques = useCallback((target: Exclude<PrintTarget, null>) => {
    printRun.current += 1;
    const mine = printRun.current;
    const sequence: PrintSequence = {
      start: () => setPrintTarget(target),
      waitForDeck: true,
      waitForEnd: true,
      end: () => {
        if (printRun.current === mine) setPrintTarget(null);
      },
      pageSize: pageSizeRef.current,
      bridge: desktopBridge() ?? null,
    };
    return runPrintSequence(sequence);
  }, []);

  return { printTarget, printCheques };
}
