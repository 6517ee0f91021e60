// All state and operations of the cheque image editor: the chosen file, the
// loaded source and its working copy, the corners, turns and zoom.

import { useEffect, useLayoutEffect, useRef, useState, type ChangeEvent, type ReactNode } from 'react';
import { useReadImageMetadataMutation } from '@/data/mutations';
import { imageProxyUrl } from '@/data/uploads';
import { chequeFileContentProblem, chequeFileSizeProblem, hasTooManyPixels, TOO_MANY_PIXELS_MESSAGE } from './chequeImageFile';
import { carryQuad, clampPointToBounds, quadAtBounds, sameBounds, type CornerKey, type CornerQuad, type ImageBounds, type Point } from './cornerQuad';
import {
  canDecreaseZoom,
  canIncreaseZoom,
  containerWidthFrom,
  decreasedZoom,
  fitImageBounds,
  increasedZoom,
  NARROWEST_STAGE_PX,
  stageHeightCap,
  stageHeightFor,
  stageWidthFor,
} from './editorStage';
import { ManualEditorContext, type EditorUserChange, type ManualEditorValue } from './manualEditorContext';
import type { ImageMetadata, ProcessedChequeImage } from './processedChequeImage';
import { useCorrectedImageExport, type EditorImage } from './useCorrectedImageExport';
import { useMeasuredWidth } from './useMeasuredWidth';
import { useWindowHeight } from './useWindowHeight';
import { makeWorkingCopy, naturalSizeOf, rotateImageQuarter } from './workingImage';

export interface ManualEditorProviderProps {
  initialImageUrl?: string | null;
  initialImageMetadata?: ImageMetadata | null;
  onPreviewChange: (image: ProcessedChequeImage) => void;
  /** Told synchronously, before the export the change causes. */
  onUserChange?: (change: EditorUserChange) => void;
  children: ReactNode;
}

interface LoadedImage extends EditorImage {
  /** The unturned working copy that "Reset" goes back to. */
  base: EditorImage['working'];
}

let workingImageCount = 0;
const nextWorkingId = () => `working-${(workingImageCount += 1)}`;

export function ManualEditorProvider({
  initialImageUrl = null,
  initialImageMetadata = null,
  onPreviewChange,
  onUserChange,
  children,
}: ManualEditorProviderProps) {
  const fileInputRef = useRef<HTMLInputElement | null>(null);
  const previewCanvasRef = useRef<HTMLCanvasElement | null>(null);
  const [selectedFile, setSelectedFile] = useState<File | null>(null);
  const [localUrl, setLocalUrl] = useState<string | null>(initialImageUrl || null);
  const [initialFailed, setInitialFailed] = useState(false);
  const [loaded, setLoaded] = useState<LoadedImage | null>(null);
  const [sourceImageMetadata, setSourceImageMetadata] = useState<ImageMetadata | null>(initialImageMetadata);
  const [isReadingSourceImageMetadata, setReadingMetadata] = useState(false);
  const [uploadError, setUploadError] = useState<string | null>(null);
  const [previewContainerRef, measuredWidth] = useMeasuredWidth(NARROWEST_STAGE_PX);
  const containerWidth = containerWidthFrom(measuredWidth);
  const [zoom, setZoom] = useState(0);
  const [quad, setQuad] = useState<CornerQuad | null>(null);
  const [isSizeModified, setSizeModified] = useState(false);
  const previousBounds = useRef<ImageBounds | null>(null);
  const pickedObjectUrl = useRef<string | null>(null);
  const fileChoice = useRef(0);
  const readMetadata = useReadImageMetadataMutation();
  const readMetadataAsync = readMetadata.mutateAsync;
  const userChange = useRef(onUserChange);
  userChange.current = onUserChange;

  useEffect(() => setInitialFailed(false), [initialImageUrl]);

  const activeUrl = localUrl ?? (!initialFailed && initialImageUrl ? initialImageUrl : null);
  const current = loaded && loaded.address === activeUrl ? loaded : null;
  const workingSize = current ? naturalSizeOf(current.working) : null;
  const stageWidth = stageWidthFor(containerWidth, zoom);
  const windowHeight = useWindowHeight();
  const stageHeight = stageHeightFor(stageWidth, workingSize, stageHeightCap(windowHeight, zoom, workingSize));
  const imageBounds = workingSize ? fitImageBounds(workingSize, stageWidth, stageHeight) : null;

  const revokePicked = () => {
    if (pickedObjectUrl.current) URL.revokeObjectURL(pickedObjectUrl.current);
    pickedObjectUrl.current = null;
  };

  // Loading the active image. A newer load detaches the older one's handlers.
  const localUrlRef = useRef(localUrl);
  localUrlRef.current = localUrl;
  const loadedAddress = loaded?.address ?? null;
  useEffect(() => {
    if (!activeUrl || loadedAddress === activeUrl) return;
    const element = new Image();
    element.crossOrigin = 'anonymous';
    const fail = (message: string | null) => {
      setLoaded(null);
      if (message) setUploadError(message);
      if (localUrlRef.current) {
        // A picked file that does not load falls back to the initial image, if any.
        if (localUrlRef.current === pickedObjectUrl.current) revokePicked();
        setLocalUrl(null);
        setSelectedFile(null);
      } else {
        setInitialFailed(true);
      }
    };
    element.onload = () => {
      if (hasTooManyPixels(element.naturalWidth, element.naturalHeight)) {
        fail(TOO_MANY_PIXELS_MESSAGE);
        return;
      }
      const base = makeWorkingCopy(element);
      setLoaded({ address: activeUrl, source: element, base, working: base, workingId: nextWorkingId(), quarterTurns: 0 });
    };
    element.onerror = () => fail(null);
    element.src = imageProxyUrl(activeUrl);
    return () => {
      element.onload = null;
      element.onerror = null;
    };
  }, [activeUrl, localUrl, loadedAddress]);

  // Keeping the quad on the same spots of the image across stage changes.
  useLayoutEffect(() => {
    if (!imageBounds) {
      previousBounds.current = null;
      return;
    }
    const previous = previousBounds.current;
    previousBounds.current = imageBounds;
    if (!quad || !previous) setQuad(quadAtBounds(imageBounds));
    else if (!sameBounds(previous, imageBounds)) setQuad(carryQuad(quad, previous, imageBounds));
  });

  const forgetImage = () => {
    setLoaded(null);
    setQuad(null);
    setSizeModified(false);
    previousBounds.current = null;
  };

  const onFileChange = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0] ?? null;
    const choice = (fileChoice.current += 1);
    if (!file) {
      // The dialog was cancelled: back to the initial image, if there is one.
      const droppedPick = pickedObjectUrl.current !== null;
      revokePicked();
      setUploadError(null);
      setSelectedFile(null);
      setReadingMetadata(false);
      setLocalUrl(null);
      setSourceImageMetadata(initialImageMetadata);
      forgetImage();
      if (droppedPick) userChange.current?.('file');
      return;
    }
    // A refused file changes nothing else: an image already on the stage stays there.
    const refuse = (message: string) => {
      setUploadError(message);
      input.value = '';
    };
    const sizeProblem = chequeFileSizeProblem(file.size);
    if (sizeProblem) return refuse(sizeProblem);
    const contentProblem = chequeFileContentProblem(new Uint8Array(await file.arrayBuffer()));
    if (choice !== fileChoice.current) return;
    if (contentProblem) return refuse(contentProblem);

    revokePicked();
    setUploadError(null);
    setSelectedFile(file);
    setInitialFailed(false);
    setSourceImageMetadata(null);
    setReadingMetadata(true);
    forgetImage();
    readMetadataAsync({ file, assetType: 'cheque-template-image' }).then(
      (answer) => {
        if (choice === fileChoice.current) setSourceImageMetadata(answer.metadata ?? null);
      },
      () => {
        if (choice === fileChoice.current) setSourceImageMetadata(null);
      },
    ).finally(() => {
      if (choice === fileChoice.current) setReadingMetadata(false);
    });
    const url = URL.createObjectURL(file);
    pickedObjectUrl.current = url;
    setLocalUrl(url);
    userChange.current?.('file');
  };

  useEffect(() => () => revokePicked(), []);

  const handleRotate = (degrees: -90 | 90) => {
    if (!current) return;
    const working = rotateImageQuarter(current.working, degrees);
    if (working === current.working) return;
    setLoaded({ ...current, working, workingId: nextWorkingId(), quarterTurns: current.quarterTurns + Math.sign(degrees) });
    setQuad(null);
    setSizeModified(true);
    userChange.current?.('rotate');
  };

  const handleReset = () => {
    if (!current) return;
    const baseSize = naturalSizeOf(current.base);
    const bounds = fitImageBounds(baseSize, stageWidth, stageHeightFor(stageWidth, baseSize, stageHeightCap(windowHeight, zoom, baseSize)));
    if (current.working !== current.base) {
      setLoaded({ ...current, working: current.base, workingId: nextWorkingId(), quarterTurns: 0 });
    }
    // Remembered as well, so the new corners are not carried over from the turned image's bounds.
    previousBounds.current = bounds;
    setQuad(quadAtBounds(bounds));
    setSizeModified(false);
    userChange.current?.('reset');
  };

  const updateCorner = (key: CornerKey, point: Point) => {
    if (!imageBounds) return;
    const clamped = clampPointToBounds(point, imageBounds);
    setQuad((previous) => (previous ? { ...previous, [key]: clamped } : previous));
    setSizeModified(true);
    userChange.current?.('corner');
  };

  const renderPreview = useCorrectedImageExport({
    canvasRef: previewCanvasRef,
    image: current,
    quad,
    bounds: imageBounds,
    metadata: sourceImageMetadata,
    pickedFile: selectedFile,
    isReadingMetadata: isReadingSourceImageMetadata,
    onPreviewChange,
  });

  const value: ManualEditorValue = {
    fileInputRef,
    previewCanvasRef,
    previewContainerRef,
    selectedFile,
    isReadingSourceImageMetadata,
    sourceImageMetadata,
    uploadError,
    hasImage: current !== null,
    hasPendingImage: activeUrl !== null,
    stageWidth,
    stageHeight,
    imageBounds,
    sourceImageElement: current?.source ?? null,
    imageElement: current?.working ?? null,
    quad,
    onFileChange: (event) => void onFileChange(event),
    openFilePicker: () => fileInputRef.current?.click(),
    handleRotate,
    handleReset,
    increaseView: () => setZoom(increasedZoom),
    decreaseView: () => setZoom((previous) => decreasedZoom(previous, containerWidth)),
    canIncreaseView: canIncreaseZoom(zoom),
    canDecreaseView: canDecreaseZoom(stageWidth),
    isSizeModified,
    updateCorner,
    renderPreview,
  };
  return <ManualEditorContext.Provider value={value}>{children}</ManualEditorContext.Provider>;
}
