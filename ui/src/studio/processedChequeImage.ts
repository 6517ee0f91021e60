// The corrected cheque image as the image editor hands it on.

import type { ImageMetadata } from '@/data/records';

export type { ImageMetadata };

/**
 * The part of the source the corners enclose, in source pixels along the
 * corrected image's axes (after an odd number of quarter turns the source's
 * height runs across), with the resolutions along those same axes.
 */
export interface ChequeRegion {
  widthPx: number;
  heightPx: number;
  dpiX: number | null;
  dpiY: number | null;
}

export interface ProcessedChequeImage {
  /** Object URL of the PNG, or a server address for a stored template's image. */
  url: string;
  file?: File | null;
  /** Pixels of the corrected image; the width is 560 for every image the editor makes. */
  width: number;
  height: number;
  dpiX?: number | null;
  dpiY?: number | null;
  /** Where the uncorrected source was loaded from. */
  originalUrl?: string | null;
  /** The picked file; null when the source came from a server address. */
  originalFile?: File | null;
  originalWidth?: number | null;
  originalHeight?: number | null;
  originalDpiX?: number | null;
  originalDpiY?: number | null;
  /** Set by the editor; a stored template's image has none. */
  chequeRegion?: ChequeRegion | null;
}
