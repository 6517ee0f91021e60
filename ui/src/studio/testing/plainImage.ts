// Test-only: an image of one colour as a data URL, made on a canvas of the
// page, for editors that load their cheque image by address.

export function plainImageUrl(width: number, height: number, fill: string): string {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d')!;
  context.fillStyle = fill;
  context.fillRect(0, 0, width, height);
  return canvas.toDataURL('image/png');
}
