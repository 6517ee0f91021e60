// How large the cheque the corners enclose is in the source's own pixels,
// from which its millimetres are derived.

import { quadEdgeLengths, type CornerQuad } from './cornerQuad';
import type { NaturalSize } from './editorStage';
import type { ChequeRegion } from './processedChequeImage';

export interface ChequeRegionInput {
  /** The quad in working-image pixels. */
  quadPx: CornerQuad;
  /** The working image as drawn: downscaled and possibly turned. */
  working: NaturalSize;
  /** The unturned source at its full size (the stated size when the back end read one). */
  original: NaturalSize;
  quarterTurns: number;
  dpiX: number | null;
  dpiY: number | null;
}

/**
 * After an odd number of quarter turns the source's height runs across the
 * corrected image, so its length and its resolution go with the width.
 */
export function chequeRegionOf(input: ChequeRegionInput): ChequeRegion {
  const { quadPx, working, original, dpiX, dpiY } = input;
  const turned = Math.abs(input.quarterTurns) % 2 === 1;
  const across = turned ? original.height : original.width;
  const down = turned ? original.width : original.height;
  const edges = quadEdgeLengths(quadPx);
  return {
    widthPx: (edges.width * across) / working.width,
    heightPx: (edges.height * down) / working.height,
    dpiX: turned ? dpiY : dpiX,
    dpiY: turned ? dpiX : dpiY,
  };
}
