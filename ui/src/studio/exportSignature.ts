// What identifies one corrected image, so an unchanged one is not encoded and
// handed on twice.

import { CORNER_KEYS, type CornerQuad } from './cornerQuad';
import type { ImageMetadata } from './processedChequeImage';

export interface ExportSignatureInput {
  workingImageId: string;
  sourceAddress: string;
  canvasWidth: number;
  canvasHeight: number;
  quad: CornerQuad | null;
  metadata: ImageMetadata | null;
}

/** Corners at two decimals: a nudge below a hundredth of a stage pixel changes nothing visible. */
export function exportSignature(input: ExportSignatureInput): string {
  const quad = input.quad
    ? CORNER_KEYS.flatMap((key) => [input.quad![key].x.toFixed(2), input.quad![key].y.toFixed(2)]).join(':')
    : 'no-quad';
  const metadata = input.metadata
    ? [input.metadata.width, input.metadata.height, input.metadata.dpiX, input.metadata.dpiY].map((v) => (v === null ? 'null' : String(v))).join(':')
    : 'no-metadata';
  return [input.workingImageId, input.sourceAddress, input.canvasWidth, input.canvasHeight, quad, metadata].join('|');
}
