// Turns a photo or scan of a blank cheque into the corrected cheque image:
// the upload prompt, a loading notice or the quad editor, with the hidden file
// input and the hidden canvas the corrected image is drawn on.

import { Loader2 } from 'lucide-react';
import { useRef } from 'react';
import { CHEQUE_IMAGE_ACCEPT } from './chequeImageFile';
import { ManualEditorProvider } from './ManualEditorProvider';
import { useManualEditor, type EditorUserChange } from './manualEditorContext';
import type { ImageMetadata, ProcessedChequeImage } from './processedChequeImage';
import { QuadEditorCanvas } from './QuadEditorCanvas';
import { UploadPrompt } from './UploadPrompt';

export interface ChequeImageEditorProps {
  initialImageUrl?: string | null;
  initialImageMetadata?: ImageMetadata | null;
  onPreviewChange: (image: ProcessedChequeImage) => void;
  onContinue: () => void;
  /** The user moved a corner, turned, reset or chose a file (not a load, zoom or full-screen switch). */
  onUserChange?: (change: EditorUserChange) => void;
}

function LoadingNotice() {
  return (
    <div data-slot="cheque-image-loading" role="status" className="flex flex-col items-center gap-2 rounded-xl border border-border px-6 py-12 text-center">
      <Loader2 className="size-6 animate-spin text-muted-foreground" aria-hidden />
      <p className="text-sm font-medium">Loading cheque image</p>
      <p className="text-sm text-muted-foreground">Restoring the existing cheque image so you can keep editing the layout.</p>
    </div>
  );
}

function EditorViews({ onContinue }: { onContinue: () => void }) {
  const editor = useManualEditor();
  const panelRef = useRef<HTMLDivElement | null>(null);
  return (
    <div
      ref={panelRef}
      data-slot="cheque-image-editor"
      className="flex min-w-0 flex-col gap-3 [&:fullscreen]:overflow-auto [&:fullscreen]:bg-background [&:fullscreen]:p-6"
    >
      <input
        ref={editor.fileInputRef}
        type="file"
        accept={CHEQUE_IMAGE_ACCEPT}
        className="hidden"
        data-slot="cheque-image-input"
        aria-label="Cheque image file"
        onChange={editor.onFileChange}
      />
      <canvas ref={editor.previewCanvasRef} data-slot="corrected-cheque-canvas" className="hidden" />
      {editor.hasImage ? (
        <QuadEditorCanvas fullscreenTargetRef={panelRef} onContinue={onContinue} />
      ) : editor.hasPendingImage ? (
        <LoadingNotice />
      ) : (
        <UploadPrompt />
      )}
    </div>
  );
}

export function ChequeImageEditor({ initialImageUrl, initialImageMetadata, onPreviewChange, onContinue, onUserChange }: ChequeImageEditorProps) {
  return (
    <ManualEditorProvider
      initialImageUrl={initialImageUrl}
      initialImageMetadata={initialImageMetadata}
      onPreviewChange={onPreviewChange}
      onUserChange={onUserChange}
    >
      <EditorViews onContinue={onContinue} />
    </ManualEditorProvider>
  );
}
