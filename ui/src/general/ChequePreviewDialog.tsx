import { PrinterIcon } from 'lucide-react';
import type { ChequeTemplate, JobCheque } from '@/data';
import { ScaledChequePreview } from '@/engine';
import { Button, Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/kit';

const PREVIEW_WIDTH_PX = 960;

export interface ChequePreviewDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  template: ChequeTemplate;
  cheque: JobCheque;
  onPrint: () => void;
  printDisabled: boolean;
}

/** "Cheque Preview": the composed cheque drawn over its template, 960 px wide. */
export function ChequePreviewDialog({ open, onOpenChange, template, cheque, onPrint, printDisabled }: ChequePreviewDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent aria-describedby={undefined} className="no-print w-auto max-w-[min(94vw,64rem)]">
        <DialogHeader>
          <DialogTitle>Cheque Preview</DialogTitle>
        </DialogHeader>
        <div className="overflow-auto">
          <ScaledChequePreview template={template} cheque={cheque} previewWidth={PREVIEW_WIDTH_PX} />
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Close
          </Button>
          <Button onClick={onPrint} disabled={printDisabled}>
            <PrinterIcon />
            Print
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
