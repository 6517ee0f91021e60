// The company profile of the account: the update itself, and the whole save
// of the Settings card (logo upload, update, and the clean-up of an upload
// that a failed update would leave behind).

import { normaliseAccountRecord } from './accountRecord';
import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import type { AccountRecord, CompanyProfileUpdate } from './records';
import { deleteUpload, uploadImage } from './uploads';

/** The caller takes `registration` out of the answer and stores it as its own record. */
export async function updateAccountProfile(update: CompanyProfileUpdate): Promise<{ registration: Record<string, unknown> }> {
  return checkedAnswer(await apiRequest('PUT', '/api/app/account', update), { registration: 'record' });
}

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

/** Answers the saved account record, normalised. */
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
  let answer: { registration: Record<string, unknown> };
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
  return normaliseAccountRecord(answer.registration);
}
