// Image uploads go through the same URL, header and reachability rules as
// every resource request, but report failures as plain errors.

import { checkedAnswer } from './answers';
import { readUploadResponse, resourceUrl, sendRequest } from './apiClient';
import type { AssetType, ImageMetadata, UploadedAsset } from './records';

async function postImageForm(file: Blob, assetType: AssetType, metadataOnly: boolean): Promise<unknown> {
  const form = new FormData();
  form.append('file', file);
  form.append('assetType', assetType);
  if (metadataOnly) form.append('metadataOnly', 'true');
  return readUploadResponse(await sendRequest('POST', '/api/app/uploads/image', form));
}

export async function uploadImage(file: Blob, assetType: AssetType): Promise<{ upload: UploadedAsset }> {
  return checkedAnswer(await postImageForm(file, assetType, false), { upload: 'record' });
}

export async function readImageMetadata(file: Blob, assetType: AssetType): Promise<{ metadata: ImageMetadata }> {
  return checkedAnswer(await postImageForm(file, assetType, true), { metadata: 'record' });
}

export async function deleteUpload(key: string): Promise<unknown> {
  return readUploadResponse(await sendRequest('POST', '/api/app/uploads/delete', { key }));
}

/**
 * A foreign image drawn on a canvas taints it, so the studio loads such
 * images through the back end's proxy (only the cloud service has one).
 */
export function imageProxyUrl(url: string): string {
  if (url === '' || url.startsWith('data:') || url.startsWith('blob:')) return url;
  let origin: string;
  try {
    origin = new URL(url).origin;
  } catch {
    return url;
  }
  if (origin === new URL(resourceUrl('/')).origin) return url;
  return resourceUrl(`/api/app/image-proxy?url=${encodeURIComponent(url)}`);
}
