// The logo a bank editor shows, and the uploads behind it. An upload made
// since the dialog opened (the fresh one) is the only file this editor ever
// deletes: when another upload replaces it, when the user undoes it, or when
// the dialog is left without saving. The bank's stored logo is never touched.

import { useCallback, useRef, useState } from 'react';
import { mutationErrorMessage, useDeleteUploadMutation, useUploadImageMutation } from '@/data';

export interface BankLogoDraft {
  /** The logo shown (and saved), or null for none. */
  logoUrl: string | null;
  /** The key of the fresh upload, which is the logo shown whenever it is set. */
  freshKey: string | null;
  uploading: boolean;
  error: string;
  setError: (text: string) => void;
  /** Starts over from a bank's stored logo (none for a new bank). */
  reset: (storedLogoUrl: string | null) => void;
  choose: (file: File) => Promise<void>;
  /** Back to the stored logo; the fresh upload is deleted without waiting. */
  undo: (storedLogoUrl: string | null) => void;
  remove: () => void;
  /** The fresh upload is now the bank's logo: forget it without deleting. */
  keep: () => void;
  /** Leaving without saving: the fresh upload, and one still on its way, are deleted. */
  discard: () => void;
}

export function useBankLogoDraft(): BankLogoDraft {
  const upload = useUploadImageMutation();
  const deleteUpload = useDeleteUploadMutation();
  const [logoUrl, setLogoUrl] = useState<string | null>(null);
  const [freshKey, setFreshKey] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const [error, setError] = useState('');
  // Refs for the async paths: an upload that ends after the dialog was left
  // (its session is over) must not come back as the logo of the next one.
  const fresh = useRef<string | null>(null);
  const session = useRef(0);
  const { mutateAsync: sendUpload } = upload;
  const { mutateAsync: sendDelete } = deleteUpload;

  const cleanUp = useCallback(
    (key: string) =>
      sendDelete(key).catch((failure: unknown) => console.error('Failed to clean up uploaded bank logo.', failure)),
    [sendDelete],
  );

  const setFresh = (key: string | null) => {
    fresh.current = key;
    setFreshKey(key);
  };

  const reset = useCallback((storedLogoUrl: string | null) => {
    session.current += 1;
    fresh.current = null;
    setFreshKey(null);
    setLogoUrl(storedLogoUrl);
    setUploading(false);
    setError('');
  }, []);

  const choose = async (file: File) => {
    const started = session.current;
    setError('');
    setUploading(true);
    try {
      const { upload: asset } = await sendUpload({ file, assetType: 'bank-logo' });
      if (session.current !== started) {
        void cleanUp(asset.key);
        return;
      }
      const earlier = fresh.current;
      setFresh(asset.key);
      setLogoUrl(asset.url);
      if (earlier !== null) await sendDelete(earlier);
    } catch (failure) {
      if (session.current === started) setError(mutationErrorMessage(failure, 'Failed to upload logo.'));
    } finally {
      if (session.current === started) setUploading(false);
    }
  };

  const undo = (storedLogoUrl: string | null) => {
    const key = fresh.current;
    setFresh(null);
    setLogoUrl(storedLogoUrl);
    if (key !== null) void sendDelete(key).catch(() => undefined);
  };

  const keep = () => {
    session.current += 1;
    setFresh(null);
  };

  const discard = () => {
    const key = fresh.current;
    session.current += 1;
    setFresh(null);
    setUploading(false);
    if (key !== null) void cleanUp(key);
  };

  return {
    logoUrl,
    freshKey,
    uploading,
    error,
    setError,
    reset,
    choose,
    undo,
    remove: () => setLogoUrl(null),
    keep,
    discard,
  };
}
