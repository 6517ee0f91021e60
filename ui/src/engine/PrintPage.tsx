import { ChequeFieldOverlay } from './ChequeFieldOverlay';
import { PrintSheet } from './PrintSheet';
import { computePrintLayout } from './geometry';
import type { PrintPieces } from './render-pieces';
import type { ChequeTemplate, JobCheque, PrintableFieldVisibility, PrintPreferences } from './types';
import { millimetresToPixels } from './units';

export interface PrintPageProps {
  template: ChequeTemplate;
  cheque: JobCheque;
  renderedPageImageUrl?: string | null;
  /** The page as rendered pieces (none for a cheque that prints nothing); wins over the page image. */
  renderedPieces?: PrintPieces | null;
  printableFieldVisibility?: PrintableFieldVisibility | null;
  printPreferences: PrintPreferences | null;
}

const mm = (value: number) => `${value}mm`;

/**
 * The HTML form of a page image: the overlay scaled to the cheque's size in
 * millimetres, turned for portrait, and mirrored in the page frame (after
 * the turn) exactly as the PNG renderer does.
 */
function FallbackCheque({ template, cheque, printableFieldVisibility, printPreferences }: PrintPageProps) {
  const layout = computePrintLayout(template, printPreferences);
  const scaleX = millimetresToPixels(layout.contentWidthMm) / template.imageWidth;
  const scaleY = millimetresToPixels(layout.contentHeightMm) / template.imageHeight;
  const transform =
    layout.rotationDeg === 90
      ? `translateX(${mm(layout.contentHeightMm)}) rotate(90deg) scale(${scaleX}, ${scaleY})`
      : `scale(${scaleX}, ${scaleY})`;
  const mirror = `scale(${layout.flipHorizontal ? -1 : 1}, ${layout.flipVertical ? -1 : 1})`;
  return (
    <div
      data-print-fallback=""
      style={{
        position: 'absolute',
        left: 0,
        top: 0,
        width: mm(layout.chequeWidthMm),
        height: mm(layout.chequeHeightMm),
        overflow: 'hidden',
        background: '#ffffff',
        transformOrigin: 'center',
        transform: mirror,
      }}
    >
      <div
        style={{
          position: 'absolute',
          left: 0,
          top: 0,
          width: template.imageWidth,
          height: template.imageHeight,
          transformOrigin: '0 0',
          transform,
        }}
      >
        <ChequeFieldOverlay
          template={template}
          cheque={cheque}
          showChequeImage={false}
          printableFieldVisibility={printableFieldVisibility}
        />
      </div>
    </div>
  );
}

/** One printed sheet: white, the paper's size, the cheque stage at its place on it. */
export function PrintPage(props: PrintPageProps) {
  const { template, cheque, renderedPageImageUrl, renderedPieces, printPreferences } = props;
  const layout = computePrintLayout(template, printPreferences);
  return (
    <PrintSheet layout={layout} data-cheque-id={cheque.id} stageClassName="print-cheque-stage">
      {renderedPieces ? (
        renderedPieces.pieces.map((piece, index) => (
          <div
            key={index}
            data-print-piece=""
            style={{ position: 'absolute', left: mm(piece.leftMm), top: mm(piece.topMm), width: mm(piece.widthMm), height: mm(piece.heightMm), overflow: 'hidden' }}
          >
            <img
              src={renderedPieces.url}
              alt=""
              style={{ position: 'absolute', left: mm(-piece.sourceLeftMm), top: mm(-piece.sourceTopMm), width: mm(renderedPieces.widthMm), height: mm(renderedPieces.heightMm), maxWidth: 'none' }}
            />
          </div>
        ))
      ) : renderedPageImageUrl ? (
        <img
          src={renderedPageImageUrl}
          alt={template.name}
          style={{ position: 'absolute', left: 0, top: 0, width: mm(layout.chequeWidthMm), height: mm(layout.chequeHeightMm) }}
        />
      ) : (
        <FallbackCheque {...props} />
      )}
    </PrintSheet>
  );
}
