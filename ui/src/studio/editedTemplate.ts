// A stored cheque template as the wizard opens it for editing.

import type { ChequeTemplate } from '@/data';
import type { WizardInitialTemplate } from './wizardRules';

const numberOr = (value: unknown, fallback: number): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;
const numberOrNull = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const textOr = (value: unknown, fallback: string): string => (typeof value === 'string' && value !== '' ? value : fallback);

/**
 * The stored image and original become the wizard's, keys included: saving
 * an edit without touching step 1 sends the very same image back, so a
 * rename never re-encodes the cheque image.
 */
export function editedTemplate(template: ChequeTemplate): WizardInitialTemplate {
  const imageUrl = textOr(template.imageUrl, '');
  const imageWidth = numberOr(template.imageWidth, 0);
  const imageHeight = numberOr(template.imageHeight, 0);
  const originalUrl = textOr(template.originalImageUrl, imageUrl);
  const originalWidth = numberOr(template.originalImageWidth, imageWidth);
  const originalHeight = numberOr(template.originalImageHeight, imageHeight);
  const dpiX = numberOrNull(template.originalImageDpiX);
  const dpiY = numberOrNull(template.originalImageDpiY);
  return {
    id: template.id,
    name: template.name,
    bankId: textOr(template.bankId, ''),
    currency: textOr(template.currency, 'AED'),
    decimalPlaces: numberOr(template.decimalPlaces, 2),
    fontSize: numberOr(template.fontSize, 18),
    fields: template.fields,
    image: {
      url: imageUrl,
      width: imageWidth,
      height: imageHeight,
      originalUrl,
      originalWidth,
      originalHeight,
      originalDpiX: dpiX,
      originalDpiY: dpiY,
    },
    imageKey: template.imageKey ?? null,
    originalImage: { url: originalUrl, file: null, width: originalWidth, height: originalHeight, dpiX, dpiY },
    originalImageKey: template.originalImageKey ?? null,
    printGeometry: {
      chequeWidthMm: numberOr(template.chequeWidthMm, 0),
      chequeHeightMm: numberOr(template.chequeHeightMm, 0),
    },
  };
}
