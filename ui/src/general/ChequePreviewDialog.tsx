import { PrinterIcon } from 'lucide-react';
import { useEffect, useState } from 'react';
import type { ChequeTemplate, JobCheque } from '@/data';
import { previewStageHeight, ScaledChequePreview } from '@/engine';
import { Button, Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@/kit';

const PREVIEW_WIDTH_PX = 960;
const DIALOG_PADDING_AND_BORDER_PX = 48 + 2;
/** The dialog's margin from the window's edges, its padding and the stage's border, across. */
const DIALOG_ROOM_ACROSS_PX = 32 + DIALOG_PADDING_AND_BORDER_PX;
/** Its title, footer, gaps, padding and margin, down: what the cheque leaves of the window's height. */
const DIALOG_ROOM_DOWN_PX = 200;

/**
 * The cheque's width in the dialog: 960 px where the window has room, else
 * as wide as fits the window across and down, so the whole cheque and the
 * dialog's actions are on screen together (the default window is 1200 × 800).
 */
export function fittedPreviewWidth(template: ChequeTemplate, windowWidth: number, windowHeight: number): number {
  const heightPerWidth = previewStageHeight(template, 1);
  const byWidth = windowWidth - DIALOG_ROOM_ACROSS_PX;
  const byHeight = heightPerWidth > 0 ? (windowHeight - DIALOG_ROOM_DOWN_PX) / heightPerWidth : PREVIEW_WIDTH_PX;
  return Math.max(1, Math.floor(Math.min(PREVIEW_WIDTH_PX, byWidth, byHeight)));
}

function useWindowSize(): { width: number; height: number } {
  const read = () => ({ width: window.innerWidth, height: window.innerHeight });
  const [size, setSize] = useState(read);
  useEffect(() => {
    const update = () => setSize(read());
    window.addEventListener('resize', update);
    return () => window.removeEventListener('resize', update);
  }, []);
  return size;
}

export interface ChequePreviewDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  template: ChequeTemplate;
  cheque: JobCheque;
  onPrint: () => void;
  printDisabled: boolean;
}

/** "Cheque Preview": the composed cheque drawn over its template, 960 px wide where the window allows. */
export function ChequePreviewDialog({ open, onOpenChange, template, cheque, onPrint, printDisabled }: ChequePreviewDialogProps) {
  const windowSize = useWindowSize();
  const width = fittedPreviewWidth(template, windowSize.width, windowSize.height);
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {/* A set width: centred at the window's middle, a shrink-to-fit dialog could use only half the window. */}
      <DialogContent aria-describedby={undefined} className="no-print max-w-[calc(100%-2rem)]" style={{ width: width + DIALOG_PADDING_AND_BORDER_PX }}>
        <DialogHeader>
          <DialogTitle>Cheque Preview</DialogTitle>
        </DialogHeader>
        <div data-slot="cheque-preview-frame">
          <ScaledChequePreview template={template} cheque={cheque} previewWidth={width} />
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
