import { ChequeFieldOverlay } from './ChequeFieldOverlay';
import { computeChequeGeometry } from './geometry';
import type { ChequeTemplate, JobCheque, PrintableFieldVisibility } from './types';

export interface ScaledChequePreviewProps {
  template: ChequeTemplate;
  cheque: JobCheque;
  /** Pixels; the image's own width by default. */
  previewWidth?: number;
  showChequeImage?: boolean;
  className?: string;
  stageClassName?: string;
  printableFieldVisibility?: PrintableFieldVisibility | null;
}

/** The stage height that gives the physical cheque's proportions, not the image's. */
export function previewStageHeight(template: ChequeTemplate, previewWidth: number): number {
  const geometry = computeChequeGeometry(template);
  if (geometry.chequeWidthMm > 0) return (previewWidth * geometry.chequeHeightMm) / geometry.chequeWidthMm;
  return template.imageWidth > 0 ? (previewWidth * template.imageHeight) / template.imageWidth : 0;
}

export function ScaledChequePreview({
  template,
  cheque,
  previewWidth = template.imageWidth,
  showChequeImage = true,
  className,
  stageClassName,
  printableFieldVisibility,
}: ScaledChequePreviewProps) {
  const stageHeight = previewStageHeight(template, previewWidth);
  const scaleX = template.imageWidth > 0 ? previewWidth / template.imageWidth : 1;
  const scaleY = template.imageHeight > 0 ? stageHeight / template.imageHeight : 1;
  return (
    <div data-slot="scaled-cheque-preview" className={className} style={{ width: previewWidth }}>
      <div
        data-slot="scaled-cheque-stage"
        className={stageClassName}
        style={{
          position: 'relative',
          width: previewWidth,
          height: stageHeight,
          overflow: 'hidden',
          background: '#ffffff',
          border: '1px solid #d4d8e0',
          boxSizing: 'content-box',
        }}
      >
        <div
          style={{
            position: 'absolute',
            left: 0,
            top: 0,
            width: template.imageWidth,
            height: template.imageHeight,
            minWidth: template.imageWidth,
            minHeight: template.imageHeight,
            background: '#ffffff',
            transformOrigin: '0 0',
            transform: `scale(${scaleX}, ${scaleY})`,
          }}
        >
          <ChequeFieldOverlay
            template={template}
            cheque={cheque}
            showChequeImage={showChequeImage}
            printableFieldVisibility={printableFieldVisibility}
          />
        </div>
      </div>
    </div>
  );
}
