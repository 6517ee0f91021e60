// Pure style rules of the print-alignment preview: where the cheque box sits
// on the sheet and how the cheque face inside it turns and mirrors.

import type { CSSProperties } from 'react';
import { computePrintLayout } from '@/engine/geometry';
import type { PrintAlignment, PrintLayout, PrintOrientation, PrintPreferences } from '@/engine/types';

export const orientationOptions: ReadonlyArray<{ value: PrintOrientation; label: string }> = [
  { value: 'portrait', label: 'Portrait' },
  { value: 'landscape', label: 'Landscape' },
];

export const alignmentOptions: ReadonlyArray<{ value: PrintAlignment; label: string }> = [
  { value: 'top-left', label: 'Top left' },
  { value: 'top-center', label: 'Top center' },
  { value: 'top-right', label: 'Top right' },
  { value: 'bottom-left', label: 'Bottom left' },
  { value: 'bottom-center', label: 'Bottom center' },
  { value: 'bottom-right', label: 'Bottom right' },
];

/**
 * Portrait prints the cheque turned a quarter turn and mirrors it on the
 * sheet afterwards (the print layout's order), so the face is flipped in the
 * page frame, after the turn: what the panel shows is what the paper gets.
 */
export function orientationPreviewTransform(
  orientation: PrintOrientation,
  flipHorizontal: boolean,
  flipVertical: boolean,
  /** The lying cheque's width over its height. */
  aspect = 2,
): CSSProperties {
  const scale = `scale(${flipHorizontal ? '-1' : '1'}, ${flipVertical ? '-1' : '1'})`;
  if (orientation === 'landscape') return { inset: 0, transform: scale };
  // The standing box is as wide as the cheque is high: the lying face is `aspect` box widths long.
  return {
    top: '50%',
    left: '50%',
    width: `${aspect * 100}%`,
    height: `${100 / aspect}%`,
    transform: `translate(-50%, -50%) ${scale} rotate(90deg)`,
  };
}

/**
 * The cheque the panel draws: a common cheque size on an A4 sheet, centred
 * by its template's offsets as the studio saves every template.
 */
export const SAMPLE_CHEQUE = Object.freeze({
  imageWidth: 756,
  imageHeight: 340,
  chequeWidthMm: 200,
  chequeHeightMm: 90,
  pageWidthMm: 210,
  pageHeightMm: 297,
  offsetLeftMm: 5,
  offsetTopMm: 103.5,
});

export interface AlignmentPicture {
  /** The print layout the picture is drawn from. */
  layout: PrintLayout;
  /** The cheque's box on the sheet, as shares of the sheet. */
  box: { left: string; top: string; width: string; height: string };
  face: CSSProperties;
}

const share = (part: number, whole: number) => `${(part / whole) * 100}%`;

/**
 * Where the print puts the sample cheque with these preferences, or with
 * none stored (the template's own offsets, unturned): the one print layout
 * every printed page is laid out by, drawn to the sheet's scale.
 */
export function alignmentPicture(preferences: PrintPreferences | null): AlignmentPicture {
  const layout = computePrintLayout(SAMPLE_CHEQUE, preferences);
  const box = {
    left: share(layout.offsetLeftMm, layout.pageWidthMm),
    top: share(layout.offsetTopMm, layout.pageHeightMm),
    width: share(layout.chequeWidthMm, layout.pageWidthMm),
    height: share(layout.chequeHeightMm, layout.pageHeightMm),
  };
  return {
    layout,
    box,
    face: orientationPreviewTransform(
      layout.rotationDeg === 90 ? 'portrait' : 'landscape',
      layout.flipHorizontal,
      layout.flipVertical,
      layout.contentWidthMm / layout.contentHeightMm,
    ),
  };
}
