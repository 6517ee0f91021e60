// What the image editor shows before any cheque image is chosen.

import { ImageUp } from 'lucide-react';
import { formatFileSize } from '@/data/text';
import { Button } from '@/kit/button';
import { MAX_CHEQUE_IMAGE_BYTES } from './chequeImageFile';
import { useManualEditor } from './manualEditorContext';

export function UploadPrompt() {
  const { uploadError, openFilePicker } = useManualEditor();
  return (
    <div
      data-slot="upload-prompt"
      className="flex flex-col items-center gap-3 rounded-xl border border-dashed border-border bg-muted/40 px-6 py-12 text-center"
    >
      <ImageUp className="size-8 text-muted-foreground" aria-hidden />
      <h3 className="text-base font-semibold">Upload your cheque image</h3>
      <p className="max-w-md text-sm text-muted-foreground">
        Start by uploading the cheque image you want to convert into a reusable manual template.
      </p>
      <p className="text-xs text-muted-foreground">Maximum file size: {formatFileSize(MAX_CHEQUE_IMAGE_BYTES)}</p>
      {uploadError ? (
        <div role="alert" className="rounded-lg border border-destructive/30 bg-destructive/10 px-3 py-2 text-sm text-destructive">
          {uploadError}
        </div>
      ) : null}
      <Button type="button" onClick={openFilePicker}>
        Choose image
      </Button>
    </div>
  );
}
