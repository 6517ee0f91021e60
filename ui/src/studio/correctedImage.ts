// Draws the corrected cheque image: every grid triangle of the quad mapped
// affinely onto its place in a 560 px wide output.

import type { CornerQuad, Point } from './cornerQuad';
import {
  affineFromTriangles,
  CORRECTED_IMAGE_WIDTH_PX,
  correctedImageHeight,
  warpTriangles,
  widenTriangle,
  type Triangle,
} from './warpTriangles';
import { naturalSizeOf, warpSourceOf, type WorkingImage } from './workingImage';

export const PNG_ENCODING_FAILED_MESSAGE = 'Failed to generate cheque preview image.';

function drawAffineTriangle(context: CanvasRenderingContext2D, image: WorkingImage, source: Triangle, destination: Triangle): void {
  const map = affineFromTriangles(source, destination);
  if (!map) return;
  const [d0, d1, d2] = widenTriangle(destination);
  context.save();
  context.beginPath();
  context.moveTo(d0.x, d0.y);
  context.lineTo(d1.x, d1.y);
  context.lineTo(d2.x, d2.y);
  context.closePath();
  context.clip();
  context.setTransform(map[0], map[1], map[2], map[3], map[4], map[5]);
  context.drawImage(image, 0, 0);
  context.restore();
}

/**
 * Draws the part of `image` inside `quadPx` (working-image pixels) onto the
 * canvas, which becomes 560 px wide and as high as the cheque's shape asks.
 * Answers false without a 2-D context.
 */
export function warpPerspective(canvas: HTMLCanvasElement, image: WorkingImage, quadPx: CornerQuad): boolean {
  const { width, height } = naturalSizeOf(image);
  const outputHeight = correctedImageHeight(quadPx, width, height);
  if (canvas.width !== CORRECTED_IMAGE_WIDTH_PX) canvas.width = CORRECTED_IMAGE_WIDTH_PX;
  if (canvas.height !== outputHeight) canvas.height = outputHeight;
  const context = canvas.getContext('2d');
  if (!context) return false;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  const sample = warpSourceOf(image);
  const scaled = (p: Point): Point => ({ x: p.x * sample.scale, y: p.y * sample.scale });
  const quadInSample = { tl: scaled(quadPx.tl), tr: scaled(quadPx.tr), br: scaled(quadPx.br), bl: scaled(quadPx.bl) };
  for (const { source, destination } of warpTriangles(quadInSample, CORRECTED_IMAGE_WIDTH_PX, outputHeight)) {
    drawAffineTriangle(context, sample.image, source, destination);
  }
  return true;
}

export function canvasToPngBlob(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error(PNG_ENCODING_FAILED_MESSAGE))), 'image/png');
  });
}
