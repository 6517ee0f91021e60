// The cheque template record the wizard sends, key by key, from its state and
// the uploads of this save attempt.

import type { ChequeTemplateInput, UploadedAsset } from '@/data';
import { PAGE_HEIGHT_MM, PAGE_WIDTH_MM, centringOffsets } from './printGeometry';
import type { WizardBank, WizardState } from './wizardRules';

export interface SaveUploads {
  image?: UploadedAsset;
  original?: UploadedAsset;
}

type PayloadState = Pick<
  WizardState,
  | 'name'
  | 'bankId'
  | 'currency'
  | 'decimalPlaces'
  | 'processedImage'
  | 'imageKey'
  | 'originalImage'
  | 'originalImageKey'
  | 'printGeometry'
  | 'fontSize'
  | 'fields'
>;

export function buildTemplatePayload(state: PayloadState, banks: readonly WizardBank[], uploads: SaveUploads): ChequeTemplateInput {
  const image = state.processedImage!;
  const original = state.originalImage;
  const bank = state.bankId === '' ? undefined : banks.find((candidate) => candidate.id === state.bankId);
  return {
    name: state.name,
    bankId: state.bankId,
    bankLabel: state.bankId === '' ? null : (bank?.name ?? state.bankId),
    currency: state.currency,
    decimalPlaces: state.decimalPlaces,
    imageUrl: uploads.image?.url ?? image.url,
    imageWidth: image.width,
    imageHeight: image.height,
    chequeWidthMm: state.printGeometry.chequeWidthMm,
    chequeHeightMm: state.printGeometry.chequeHeightMm,
    pageWidthMm: PAGE_WIDTH_MM,
    pageHeightMm: PAGE_HEIGHT_MM,
    ...centringOffsets(state.printGeometry),
    fontSize: state.fontSize,
    fields: state.fields,
    imageKey: uploads.image?.key ?? state.imageKey,
    originalImageUrl: uploads.original?.url ?? original?.url ?? null,
    originalImageKey: uploads.original?.key ?? state.originalImageKey,
    originalImageWidth: original?.width ?? null,
    originalImageHeight: original?.height ?? null,
    originalImageDpiX: original?.dpiX ?? null,
    originalImageDpiY: original?.dpiY ?? null,
  };
}
