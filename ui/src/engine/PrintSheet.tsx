import type { ReactNode } from 'react';
import type { PrintLayout } from './types';

const mm = (value: number) => `${value}mm`;

export interface PrintSheetProps {
  layout: Pick<PrintLayout, 'pageWidthMm' | 'pageHeightMm' | 'offsetLeftMm' | 'offsetTopMm' | 'chequeWidthMm' | 'chequeHeightMm'>;
  /** The stage's class, for those who find it by one. */
  stageClassName?: string;
  /** What the stage holds: the cheque, or the back of it. */
  children: ReactNode;
  [data: `data-${string}`]: string | number | undefined;
}

/**
 * One printed sheet: white, exactly the paper's size, and on it, at the
 * cheque's place and of its size, a white stage that clips what it holds.
 */
export function PrintSheet({ layout, stageClassName, children, ...data }: PrintSheetProps) {
  return (
    <div
      className="print-page"
      {...data}
      style={{
        position: 'relative',
        display: 'block',
        background: '#ffffff',
        width: mm(layout.pageWidthMm),
        minWidth: mm(layout.pageWidthMm),
        height: mm(layout.pageHeightMm),
        minHeight: mm(layout.pageHeightMm),
        overflow: 'hidden',
      }}
    >
      <div
        className={stageClassName}
        style={{
          position: 'absolute',
          left: mm(layout.offsetLeftMm),
          top: mm(layout.offsetTopMm),
          width: mm(layout.chequeWidthMm),
          height: mm(layout.chequeHeightMm),
          overflow: 'hidden',
          background: '#ffffff',
        }}
      >
        {children}
      </div>
    </div>
  );
}
