// After every render: draw the corrected image, and when it differs from the
// last one handed on, encode it as PNG and hand it on.

import { useEffect, useRef, type RefObject } from 'react';
import { chequeRegionOf } from './chequeRegion';
import { quadInImagePixels, type CornerQuad, type ImageBounds } from './cornerQuad';
import { canvasToPngBlob, warpPerspective } from './correctedImage';
import { exportSignature } from './exportSignature';
import type { ImageMetadata, ProcessedChequeImage } from './processedChequeImage';
import { naturalSizeOf, type WorkingImage } from './workingImage';

export const CORRECTED_IMAGE_FILE_NAME = 'processed-cheque-preview.png';
/**
 * The PNG is encoded once the image has rested this long. While a corner is
 * dragged every frame renders anew and would drop each encoding it started;
 * starting them cost 16 ms a frame (measured, 4000 × 3000 source).
 */
export const EXPORT_SETTLE_MS = 150;

/** The image as the editor currently holds it. */
export interface EditorImage {
  /** The address the source was loaded from. */
  address: string;
  source: HTMLImageElement;
  working: WorkingImage;
  /** Changes with every new working image, a turned one included. */
  workingId: string;
  quarterTurns: number;
}

export interface CorrectedImageExportInput {
  canvasRef: RefObject<HTMLCanvasElement | null>;
  image: EditorImage | null;
  quad: CornerQuad | null;
  bounds: ImageBounds | null;
  metadata: ImageMetadata | null;
  /** The picked file, or null when the source came from a server address. */
  pickedFile: File | null;
  isReadingMetadata: boolean;
  onPreviewChange: (image: ProcessedChequeImage) => void;
}

function quadPixels(image: EditorImage, quad: CornerQuad, bounds: ImageBounds): CornerQuad {
  const { width, height } = naturalSizeOf(image.working);
  return quadInImagePixels(quad, bounds, width, height);
}

/** Answers `renderPreview`: draws the corrected image now. */
export function useCorrectedImageExport(input: CorrectedImageExportInput): () => void {
  const latest = useRef(input);
  latest.current = input;
  const lastDrawn = useRef('');
  const lastSignature = useRef('');
  const lastUrl = useRef<string | null>(null);
  const runs = useRef(0);
  const mounted = useRef(true);
  const pending = useRef<ReturnType<typeof setTimeout> | null>(null);

  const draw = (force: boolean) => {
    const { canvasRef, image, quad, bounds } = latest.current;
    const canvas = canvasRef.current;
    if (!canvas || !image || !quad || !bounds) return;
    const quadPx = quadPixels(image, quad, bounds);
    // A render that changed nothing drawn (a parent's unrelated update) keeps the canvas as it is.
    const key = `${image.workingId}|${Object.values(quadPx).map((p) => `${p.x},${p.y}`).join(';')}`;
    if (!force && key === lastDrawn.current) return;
    lastDrawn.current = warpPerspective(canvas, image.working, quadPx) ? key : '';
  };

  useEffect(() => {
    runs.current += 1;
    const run = runs.current;
    if (pending.current !== null) clearTimeout(pending.current);
    pending.current = null;
    draw(false);
    const { canvasRef, image, quad, bounds, metadata, pickedFile, isReadingMetadata, onPreviewChange } = latest.current;
    const canvas = canvasRef.current;
    if (!canvas || !image || !quad || !bounds || isReadingMetadata) return;
    const quadPx = quadPixels(image, quad, bounds);
    // The corners in image pixels: zooming, a resized window or full-screen
    // mode move them on the stage but not on the cheque, and hand on nothing.
    const signature = exportSignature({
      workingImageId: image.workingId,
      sourceAddress: image.address,
      canvasWidth: canvas.width,
      canvasHeight: canvas.height,
      quad: quadPx,
      metadata,
    });
    if (signature === lastSignature.current) return;
    const source = naturalSizeOf(image.source);
    const original = { width: metadata?.width ?? source.width, height: metadata?.height ?? source.height };
    const dpiX = metadata?.dpiX ?? null;
    const dpiY = metadata?.dpiY ?? null;
    const region = chequeRegionOf({
      quadPx,
      working: naturalSizeOf(image.working),
      original,
      quarterTurns: image.quarterTurns,
      dpiX,
      dpiY,
    });
    const { width, height } = canvas;
    const encode = () =>
      canvasToPngBlob(canvas).then(
        (blob) => {
          // A newer render runs its own export; only the latest state is handed on.
          if (run !== runs.current || !mounted.current) return;
          lastSignature.current = signature;
          const file = new File([blob], CORRECTED_IMAGE_FILE_NAME, { type: 'image/png' });
          const url = URL.createObjectURL(file);
          if (lastUrl.current) URL.revokeObjectURL(lastUrl.current);
          lastUrl.current = url;
          onPreviewChange({
            url,
            file,
            width,
            height,
            originalUrl: image.address,
            originalFile: pickedFile,
            originalWidth: original.width,
            originalHeight: original.height,
            originalDpiX: dpiX,
            originalDpiY: dpiY,
            chequeRegion: region,
          });
        },
        (error: unknown) => {
          // The wizard keeps its previous image.
          console.warn(error);
        },
      );
    pending.current = setTimeout(() => {
      pending.current = null;
      void encode();
    }, EXPORT_SETTLE_MS);
  });

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      if (pending.current !== null) clearTimeout(pending.current);
      if (lastUrl.current) URL.revokeObjectURL(lastUrl.current);
      lastUrl.current = null;
    };
  }, []);

  return () => draw(true);
}
