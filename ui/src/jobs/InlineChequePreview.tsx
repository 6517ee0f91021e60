import { useLayoutEffect, useRef, useState } from 'react';
import type { ChequeTemplate, JobCheque } from '@/data';
import { ScaledChequePreview, computeChequeGeometry, type PrintableFieldVisibility } from '@/engine';

export const PREVIEW_HEIGHT_PX = 400;
const START_WIDTH_PX = 720;
const MIN_WIDTH_PX = 320;
const CONTAINER_PADDING_PX = 32;
export const TABLE_SCROLL_CONTAINER = '[data-cheque-job-table-scroll-container="true"]';

/** Height over width of the cheque as printed, or of its image when it has no physical size. */
function chequeAspect(template: ChequeTemplate): number {
  const { chequeWidthMm, chequeHeightMm } = computeChequeGeometry(template);
  if (chequeWidthMm > 0) return chequeHeightMm / chequeWidthMm;
  return template.imageWidth > 0 ? template.imageHeight / template.imageWidth : 1;
}

/** The preview's width for a container width: the box less its padding, at least 320 px, never taller than 400 px. */
export function inlinePreviewWidth(containerWidth: number, template: ChequeTemplate): number {
  const aspect = chequeAspect(template);
  const widest = aspect > 0 ? PREVIEW_HEIGHT_PX / aspect : Number.POSITIVE_INFINITY;
  return Math.min(Math.max(containerWidth - CONTAINER_PADDING_PX, MIN_WIDTH_PX), widest);
}

export interface InlineChequePreviewProps {
  template: ChequeTemplate;
  cheque: JobCheque;
  printableFieldVisibility?: PrintableFieldVisibility | null;
}

/** One cheque drawn on its template image under its table row. */
export function InlineChequePreview({ template, cheque, printableFieldVisibility }: InlineChequePreviewProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(() => Math.min(START_WIDTH_PX, inlinePreviewWidth(START_WIDTH_PX + CONTAINER_PADDING_PX, template)));

  useLayoutEffect(() => {
    const own = ref.current;
    if (!own) return undefined;
    const container = (own.closest(TABLE_SCROLL_CONTAINER) as HTMLElement | null) ?? own;
    const measure = () => setWidth(inlinePreviewWidth(container.clientWidth, template));
    measure();
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(container);
    return () => observer.disconnect();
  }, [template]);

  return (
    <div ref={ref} data-slot="inline-cheque-preview" className="flex items-start justify-start overflow-hidden" style={{ height: PREVIEW_HEIGHT_PX }}>
      <ScaledChequePreview
        template={template}
        cheque={cheque}
        previewWidth={width}
        showChequeImage
        printableFieldVisibility={printableFieldVisibility}
        stageClassName="bg-white"
      />
    </div>
  );
}
