// The shared catalog the cloud stand-in offers: two banks and three
// templates whose image keys are catalog keys. Two templates share one
// original-image key, as catalog records sometimes do, so a copy must fetch
// that image once and use it for both.

import { CLOUD_STAND_IN_URL } from './paths';

export const SHARED_ORIGINAL_KEY = 'tallyquiverpro/cheque-templates/shared-original.png';

const assetUrl = (key: string) => `${CLOUD_STAND_IN_URL}api/app/private-asset?key=${encodeURIComponent(key)}`;

const defaultFields = [
  ['payee', 'Payee', 0.12, 0.28, 0.6, 0.08],
  ['payee_line_2', 'Payee line 2', 0.12, 0.36, 0.6, 0.08],
  ['amount_words_line_1', 'Amount in words', 0.12, 0.46, 0.6, 0.08],
  ['amount_words_line_2', 'Amount in words line 2', 0.06, 0.54, 0.66, 0.08],
  ['amount_numbers', 'Amount', 0.74, 0.46, 0.22, 0.1],
  ['date', 'Date', 0.74, 0.08, 0.22, 0.08],
  ['crossing', 'Crossing', 0.02, 0.02, 0.2, 0.1],
  ['memo', 'Memo', 0.06, 0.7, 0.4, 0.08],
].map(([key, label, x, y, width, height]) => ({ key, label, x, y, width, height, visible: true }));

function catalogTemplate(id: string, bankId: string, name: string, imageKey: string, originalImageKey: string, sortOrder: number) {
  return {
    id,
    name,
    bankId,
    bankLabel: null,
    currency: 'AED',
    decimalPlaces: 2,
    imageUrl: assetUrl(imageKey),
    imageKey,
    imageWidth: 1200,
    imageHeight: 540,
    chequeWidthMm: 200,
    chequeHeightMm: 90,
    pageWidthMm: 210,
    pageHeightMm: 297,
    offsetLeftMm: 5,
    offsetTopMm: 10,
    fontSize: 12,
    fields: defaultFields,
    originalImageUrl: assetUrl(originalImageKey),
    originalImageKey,
    originalImageWidth: 2400,
    originalImageHeight: 1080,
    originalImageDpiX: 300,
    originalImageDpiY: 300,
    source: 'catalog',
    sortOrder,
  };
}

export function cloudCatalog() {
  const banks = [
    ['catalog-bank-gulf', 'Gulf Catalog Bank', 'tallyquiverpro/banks/gulf.png', 1, 2],
    ['catalog-bank-harbour', 'Harbour Catalog Bank', 'tallyquiverpro/banks/harbour.png', 2, 1],
  ].map(([id, name, logoKey, sortOrder, templateCount]) => ({
    id,
    name,
    logoUrl: assetUrl(logoKey as string),
    logoKey,
    source: 'catalog',
    active: true,
    isUserBank: false,
    sortOrder,
    templateCount,
    customTemplateCount: 0,
  }));
  const templates = [
    catalogTemplate('catalog-tpl-gulf-a', 'catalog-bank-gulf', 'Gulf Standard', 'tallyquiverpro/cheque-templates/gulf-a.png', SHARED_ORIGINAL_KEY, 1),
    catalogTemplate('catalog-tpl-gulf-b', 'catalog-bank-gulf', 'Gulf Corporate', 'tallyquiverpro/cheque-templates/gulf-b.png', SHARED_ORIGINAL_KEY, 2),
    catalogTemplate('catalog-tpl-harbour', 'catalog-bank-harbour', 'Harbour Personal', 'tallyquiverpro/cheque-templates/harbour.png', 'tallyquiverpro/cheque-templates/harbour-original.png', 1),
  ];
  return { banks, templates };
}

/** Every catalog key the fixture names, each once. */
export function catalogKeys(): string[] {
  const { banks, templates } = cloudCatalog();
  const keys = [
    ...banks.map((bank) => bank.logoKey as string),
    ...templates.flatMap((template) => [template.imageKey, template.originalImageKey]),
  ];
  return [...new Set(keys)];
}
