// What the cheque image editor's state offers to the views inside it.

import { createContext, useContext, type ChangeEvent, type RefObject } from 'react';
import type { CornerKey, CornerQuad, ImageBounds, Point } from './cornerQuad';
import type { ImageMetadata } from './processedChequeImage';
import type { WorkingImage } from './workingImage';

/** A change the user made in the editor (not a load, zoom or full-screen switch). */
export type EditorUserChange = 'corner' | 'rotate' | 'reset' | 'file';

export interface ManualEditorValue {
  fileInputRef: RefObject<HTMLInputElement | null>;
  previewCanvasRef: RefObject<HTMLCanvasElement | null>;
  /** A callback ref: the box whose width sets the stage width, measured when it appears and on every resize. */
  previewContainerRef: (node: HTMLElement | null) => void;
  selectedFile: File | null;
  isReadingSourceImageMetadata: boolean;
  sourceImageMetadata: ImageMetadata | null;
  uploadError: string | null;
  hasImage: boolean;
  hasPendingImage: boolean;
  stageWidth: number;
  stageHeight: number;
  imageBounds: ImageBounds | null;
  sourceImageElement: HTMLImageElement | null;
  imageElement: WorkingImage | null;
  quad: CornerQuad | null;
  onFileChange: (event: ChangeEvent<HTMLInputElement>) => void;
  openFilePicker: () => void;
  handleRotate: (degrees: -90 | 90) => void;
  handleReset: () => void;
  increaseView: () => void;
  decreaseView: () => void;
  canIncreaseView: boolean;
  canDecreaseView: boolean;
  isSizeModified: boolean;
  updateCorner: (key: CornerKey, point: Point) => void;
  renderPreview: () => void;
}

export const ManualEditorContext = createContext<ManualEditorValue | null>(null);

export function useManualEditor(): ManualEditorValue {
  const value = useContext(ManualEditorContext);
  if (!value) throw new Error('useManualEditor must be used within ManualEditorProvider');
  return value;
}
