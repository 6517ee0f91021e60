import { useMemo } from 'react';
import { computePrintLayout } from '@/engine/geometry';
import { PrintDeckFrame } from '@/engine/PrintDeckFrame';
import type { ChequeTemplate, PrintPreferences } from '@/engine/types';

export interface BacksidePrintDeckProps {
  template: ChequeTemplate;
  printCount: number;
  imageUrl: string | null;
  isActive: boolean;
  /** Read once when the screen opened; null prints at the template's own place. */
  printPreferences: PrintPreferences | null;
}

const mm = (value: number) => `${value}mm`;

/**
 * The backside pages: one per cheque, each the template's sheet with the
 * print image laid over the cheque's place, turned and mirrored as the
 * cheque pages are.
 */
export function BacksidePrintDeck({ template, printCount, imageUrl, isActive, printPreferences }: BacksidePrintDeckProps) {
  const layout = useMemo(() => computePrintLayout(template, printPreferences), [template, printPreferences]);
  if (!imageUrl || printCount < 1) return null;
  const ready = isActive;
  const turn =
    layout.rotationDeg === 90 ? `translateX(${mm(layout.contentHeightMm)}) rotate(90deg)` : undefined;
  const mirror = `scale(${layout.flipHorizontal ? -1 : 1}, ${layout.flipVertical ? -1 : 1})`;
  return (
    <PrintDeckFrame
      root="true"
      active={isActive}
      settled={ready}
      ready={ready}
      pageSize={{ widthMm: layout.pageWidthMm, heightMm: layout.pageHeightMm }}
    >
      {Array.from({ length: printCount }, (_, index) => (
        <div
          key={index}
          className="print-page"
          data-backside-page={index + 1}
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
            data-slot="backside-box"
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
            <div
              style={{
                position: 'absolute',
                inset: 0,
                transformOrigin: 'center',
                transform: mirror,
              }}
            >
              <img
                src={imageUrl}
                alt=""
                style={{
                  position: 'absolute',
                  left: 0,
                  top: 0,
                  width: mm(layout.contentWidthMm),
                  height: mm(layout.contentHeightMm),
                  maxWidth: 'none',
                  transformOrigin: '0 0',
                  transform: turn,
                }}
              />
            </div>
          </div>
        </div>
      ))}
    </PrintDeckFrame>
  );
}
