// Saving the company profile: the logo upload, the profile update, and the
// clean-up of an upload that a failed update would leave behind.

import { deleteUpload, normaliseAccountRecord, updateAccountProfile, uploadImage } from '@/data';
import type { AccountRecord, CompanyProfileUpdate } from '@/data';

export interface CompanyProfileDraft {
  address: string;
  file: File | null;
  removeLogo: boolean;
}

export interface CompanyProfileOperations {
  uploadImage: typeof uploadImage;
  updateAccountProfile: typeof updateAccountProfile;
  deleteUpload: typeof deleteUpload;
}

const dataLayer: CompanyProfileOperations = { uploadImage, updateAccountProfile, deleteUpload };

export function recordText(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** Exact comparison: a trailing blank is a change and is saved as typed. */
export function profileChanged(draft: CompanyProfileDraft, record: AccountRecord): boolean {
  return draft.address !== recordText(record.companyAddress) || draft.file !== null || draft.removeLogo;
}

export async function saveCompanyProfile(
  draft: CompanyProfileDraft,
  operations: CompanyProfileOperations = dataLayer,
): Promise<AccountRecord> {
  const upload = draft.file ? (await operations.uploadImage(draft.file, 'company-logo')).upload : undefined;
  const update: CompanyProfileUpdate = { companyAddress: draft.address, removeCompanyLogo: draft.removeLogo };
  if (draft.removeLogo) {
    update.companyLogoUrl = null;
    update.companyLogoKey = null;
  } else if (upload) {
    update.companyLogoUrl = upload.url;
    update.companyLogoKey = upload.key;
  }
  let answer: { registration: unknown };
  try {
    answer = await operations.updateAccountProfile(update);
  } catch (failure) {
    if (upload) {
      // The profile never pointed at this file: remove it rather than leave
      // an orphan in the assets. Its own failure must not hide the real one.
      await operations.deleteUpload(upload.key).catch(() => undefined);
    }
    throw failure;
  }
  if (!answer || typeof answer.registration !== 'object' || answer.registration === null) {
    throw new Error('Failed to update company profile.');
  }
  return normaliseAccountRecord(answer.registration);
}
