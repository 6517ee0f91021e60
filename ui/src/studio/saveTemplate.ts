// One save attempt of the template wizard, after its checks have passed:
// upload the corrected image and then the original, create or update the
// template, and on any failure delete again what this attempt uploaded, so
// a failed save leaves no stray files on the back end.

import type { ChequeTemplateInput, UploadedAsset } from '@/data';
import { mutationErrorMessage } from '@/data/mutations';
import { buildTemplatePayload, type SaveUploads } from './templatePayload';
import { SAVE_FAILED_MESSAGE, type WizardBank, type WizardState } from './wizardRules';

/** The writes a save needs; the wizard hands in the data layer's mutations. */
export interface SaveOperations {
  uploadImage: (file: File) => Promise<UploadedAsset>;
  deleteUpload: (key: string) => Promise<unknown>;
  createTemplate: (template: ChequeTemplateInput, safetyPassword: string | undefined) => Promise<unknown>;
  updateTemplate: (templateId: string, template: ChequeTemplateInput, safetyPassword: string | undefined) => Promise<unknown>;
  onSaved: () => Promise<unknown> | void;
}

export type SaveOutcome = { saved: true } | { saved: false; message: string };

export interface SaveAttempt {
  state: WizardState;
  banks: readonly WizardBank[];
  /** The template being edited; absent when a new one is created. */
  templateId?: string;
}

export async function runTemplateSave({ state, banks, templateId }: SaveAttempt, operations: SaveOperations): Promise<SaveOutcome> {
  const uploads: SaveUploads = {};
  const password = state.safetyPassword.trim() || undefined;
  try {
    // One after the other: the corrected image first.
    const imageFile = state.processedImage?.file;
    if (imageFile) uploads.image = await operations.uploadImage(imageFile);
    const originalFile = state.originalImage?.file;
    if (originalFile) uploads.original = await operations.uploadImage(originalFile);
    const payload = buildTemplatePayload(state, banks, uploads);
    if (state.mode === 'edit' && templateId !== undefined) {
      await operations.updateTemplate(templateId, payload, password);
    } else {
      await operations.createTemplate(payload, password);
    }
    await operations.onSaved();
    return { saved: true };
  } catch (failure) {
    const keys = [uploads.image?.key, uploads.original?.key].filter((key): key is string => Boolean(key));
    await Promise.all(keys.map((key) => operations.deleteUpload(key).catch(() => undefined)));
    return { saved: false, message: mutationErrorMessage(failure, SAVE_FAILED_MESSAGE) };
  }
}
