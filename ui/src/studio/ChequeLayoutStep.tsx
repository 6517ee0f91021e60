// Step 1 of the template wizard: the cheque image editor, and once a
// corrected image exists its printed size and the A4 page it prints on.

import { A4PagePreview } from './A4PagePreview';
import { ChequeImageEditor } from './ChequeImageEditor';
import type { EditorUserChange } from './manualEditorContext';
import type { PrintGeometry } from './printGeometry';
import { PrintGeometryInputs } from './PrintGeometryInputs';
import type { ImageMetadata, ProcessedChequeImage } from './processedChequeImage';
import { StepCard } from './StepCard';
import { StepSummaryBar } from './StepSummaryBar';

export interface ChequeLayoutStepProps {
  initialImageUrl?: string | null;
  initialImageMetadata?: ImageMetadata | null;
  isComplete: boolean;
  processedImage: ProcessedChequeImage | null;
  printGeometry: PrintGeometry;
  /** Points. */
  printableFontSize: number;
  onPreviewChange: (image: ProcessedChequeImage) => void;
  onContinue: () => void;
  onEdit: () => void;
  onPrintGeometryChange: (geometry: PrintGeometry) => void;
  onUserChange?: (change: EditorUserChange) => void;
}

export function ChequeLayoutStep(props: ChequeLayoutStepProps) {
  const { isComplete, processedImage, printGeometry } = props;
  return (
    <StepCard
      step={1}
      title="Prepare cheque layout"
      description="Choose a cheque image, place four corners on the cheque edges, then inspect the corrected preview."
    >
      {/* Hidden, not unmounted, so corners, turns and zoom survive a later "Edit". */}
      <div data-slot="cheque-layout-body" hidden={isComplete} className="grid min-w-0 gap-4">
        <ChequeImageEditor
          initialImageUrl={props.initialImageUrl}
          initialImageMetadata={props.initialImageMetadata}
          onPreviewChange={props.onPreviewChange}
          onContinue={props.onContinue}
          onUserChange={props.onUserChange}
        />
        {processedImage ? (
          <div className="grid min-w-0 gap-4 lg:grid-cols-[360px_minmax(0,1fr)]">
            <PrintGeometryInputs printGeometry={printGeometry} onChange={props.onPrintGeometryChange} />
            <section data-slot="a4-preview-panel" className="grid min-w-0 content-start gap-3 rounded-xl border border-border p-4">
              <h3 className="text-sm font-semibold">A4 page preview</h3>
              <div className="max-h-[72vh] overflow-auto">
                <A4PagePreview image={processedImage} printGeometry={printGeometry} fontSize={props.printableFontSize} />
              </div>
            </section>
          </div>
        ) : null}
      </div>
      {isComplete ? <StepSummaryBar label="Cheque layout prepared" onEdit={props.onEdit} /> : null}
    </StepCard>
  );
}
