// Pure style rules of the print-alignment preview: where the cheque box sits
// on the sheet and how the cheque face inside it turns and mirrors.

import type { CSSProperties } from 'react';
import type { PrintAlignment, PrintOrientation } from '@/engine/types';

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

export interface PreviewPlacement {
  left: string;
  top: string;
  transform: string;
}

/** The box touches the chosen corner, or is centred on the chosen edge. */
export function alignmentPreviewPlacement(alignment: PrintAlignment): PreviewPlacement {
  const across = alignment.endsWith('left') ? 0 : alignment.endsWith('center') ? 1 : 2;
  const top = alignment.startsWith('top');
  const left = ['0%', '50%', '100%'][across];
  const x = ['0%', '-50%', '-100%'][across];
  return { left, top: top ? '0%' : '100%', transform: `translate(${x}, ${top ? '0%' : '-100%'})` };
}

/**
 * Portrait prints the cheque turned a quarter turn and mirrors it on the
 * sheet afterwards (the print layout's order), so the face is flipped in the
 * page frame, after the turn: what the panel shows is what the paper gets.
 */
export function orientationPreviewTransform(
  orientation: PrintOrientation,
  flipHorizontal: boolean,
  flipVertical: boolean,
): CSSProperties {
  const scale = `scale(${flipHorizontal ? '-1' : '1'}, ${flipVertical ? '-1' : '1'})`;
  if (orientation === 'landscape') return { inset: 0, transform: scale };
  return { top: '50%', left: '50%', width: '200%', height: '50%', transform: `translate(-50%, -50%) ${scale} rotate(90deg)` };
}
