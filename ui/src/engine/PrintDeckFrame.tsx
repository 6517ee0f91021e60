import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import './print-styles.css';

export type PrintDeckRoot = 'true' | 'payment-voucher' | 'saved-payment-voucher';

export interface PrintPageSize {
  widthMm: number;
  heightMm: number;
}

export interface PrintDeckFrameProps {
  root: PrintDeckRoot;
  active: boolean;
  settled: boolean;
  ready: boolean;
  /** The sheet the deck prints on; none prints on A4 portrait. */
  pageSize?: PrintPageSize | null;
  children?: ReactNode;
}

/** The CSS rule that names a deck's sheet, width first, without margins. */
export function pageSizeRule(pageSize: PrintPageSize): string {
  return `@page { size: ${pageSize.widthMm}mm ${pageSize.heightMm}mm; margin: 0; }`;
}

/**
 * The element every print deck is: attached directly to the body, outside
 * the page's view tree, so the print styles can hide everything else. A deck
 * writes its page rule only while it is active: two decks' rules would
 * otherwise fight over the sheet size.
 */
export function PrintDeckFrame({ root, active, settled, ready, pageSize, children }: PrintDeckFrameProps) {
  if (typeof document === 'undefined' || !document.body) return null;
  return createPortal(
    <div
      className="print-area print-deck"
      aria-hidden="true"
      data-print-active={active ? 'true' : 'false'}
      data-print-deck-root={root}
      data-print-deck-settled={settled ? 'true' : 'false'}
      data-print-deck-ready={ready ? 'true' : 'false'}
    >
      {active && pageSize ? <style media="print">{pageSizeRule(pageSize)}</style> : null}
      {children}
    </div>,
    document.body,
  );
}
