import { useMemo } from 'react';
import { computePrintLayout } from '@/engine/geometry';
import { PrintDeckFrame } from '@/engine/PrintDeckFrame';
import { PrintSheet } from '@/engine/PrintSheet';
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
        <PrintSheet key={index} layout={layout} data-backside-page={index + 1} stageClassName="print-backside-stage">
          <div style={{ position: 'absolute', inset: 0, transformOrigin: 'center', transform: mirror }}>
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
        </PrintSheet>
      ))}
    </PrintDeckFrame>
  );
}
