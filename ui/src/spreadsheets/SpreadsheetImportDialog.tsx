import { DownloadIcon, FileSpreadsheetIcon } from 'lucide-react';
import { useEffect, useRef, useState, type ChangeEvent } from 'react';
import {
  Badge,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Label,
} from '@/kit';
import type { ImportOutcome } from './chequeImportTypes';
import { SPREADSHEET_ACCEPT } from './importFiles';

export interface SpreadsheetImportDialogProps<T> {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description: string;
  fileInputId: string;
  columnGuide: readonly { title: string; items: readonly string[] }[];
  /** Reads and checks a chosen file; never rejects. */
  read: (file: File) => Promise<ImportOutcome<T>>;
  /** The second tile: its label and the count of what a good file holds. */
  countLabel: string;
  countOf: (data: T) => number;
  downloadSample: () => void;
  onImport: (data: T) => void;
}

export const DOWNLOADED_NOTE_MS = 2_000;

/** An import dialog: reads a spreadsheet, shows what it found or every error, and hands the result over. */
export function SpreadsheetImportDialog<T extends { sheetName: string }>(props: SpreadsheetImportDialogProps<T>) {
  const { open, onOpenChange, title, description, fileInputId, columnGuide, read, countLabel, countOf, downloadSample, onImport } = props;
  const [outcome, setOutcome] = useState<ImportOutcome<T> | null>(null);
  const [checking, setChecking] = useState(false);
  const [downloaded, setDownloaded] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const reading = useRef(0);
  const downloadedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(downloadedTimer.current), []);

  const close = () => {
    // A read still under way answers into nothing.
    reading.current += 1;
    clearTimeout(downloadedTimer.current);
    setOutcome(null);
    setChecking(false);
    setDownloaded(false);
    if (input.current) input.current.value = '';
    onOpenChange(false);
  };

  const chooseFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    const mine = ++reading.current;
    if (!file) {
      setOutcome(null);
      setChecking(false);
      return;
    }
    setChecking(true);
    const answer = await read(file);
    if (reading.current !== mine) return;
    setOutcome(answer);
    setChecking(false);
  };

  const download = () => {
    downloadSample();
    setDownloaded(true);
    clearTimeout(downloadedTimer.current);
    downloadedTimer.current = setTimeout(() => setDownloaded(false), DOWNLOADED_NOTE_MS);
  };

  const data = outcome?.data ?? null;
  const importNow = () => {
    if (!data || checking) return;
    onImport(data);
    close();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => (next ? onOpenChange(true) : close())}>
      <DialogContent className="flex max-h-[88vh] w-full max-w-[min(56rem,calc(100%-2rem))] flex-col gap-0 overflow-hidden p-0">
        <DialogHeader className="border-b px-6 py-5 pr-14">
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>

        <div className="min-h-0 flex-1 space-y-5 overflow-y-auto px-6 py-5">
          <div className="space-y-2">
            <Label htmlFor={fileInputId}>Choose file</Label>
            <input
              ref={input}
              id={fileInputId}
              type="file"
              accept={SPREADSHEET_ACCEPT}
              className="sr-only"
              tabIndex={-1}
              onChange={(event) => void chooseFile(event)}
            />
            <button
              type="button"
              onClick={() => input.current?.click()}
              className="flex w-full items-center gap-4 rounded-3xl border border-dashed bg-muted/40 px-5 py-4 text-left transition-colors outline-none hover:bg-muted focus-visible:ring-[3px] focus-visible:ring-ring/50"
            >
              <FileSpreadsheetIcon aria-hidden="true" className="size-8 shrink-0 text-theme-600" />
              <span className="min-w-0 flex-1">
                <span className="block font-medium">Spreadsheet file</span>
                <span data-slot="import-file-name" className="block truncate text-sm text-muted-foreground">
                  {outcome?.fileName ?? 'CSV, XLSX, XLS, XLSM, TSV, or ODS'}
                </span>
              </span>
              <span className="rounded-full bg-primary px-3 py-1 text-xs font-medium text-primary-foreground">Browse</span>
            </button>
          </div>

          <div className="space-y-3">
            {columnGuide.map((group) => (
              <div key={group.title} className="space-y-1.5">
                <p className="text-sm font-medium">{group.title}</p>
                <div className="flex flex-wrap gap-1.5">
                  {group.items.map((item) => (
                    <Badge key={item} variant="outline">
                      {item}
                    </Badge>
                  ))}
                </div>
              </div>
            ))}
          </div>

          {/* The status keeps the tiles' height from the start: a dialog that grew when they
              came moved to keep centred, and the window then painted all of it again (in
              WebKitGTK's software drawing a few times the cost of reading a short file). */}
          <div aria-live="polite" className="min-h-[3.75rem]">
            {checking ? (
              <p className="text-sm text-muted-foreground">Checking file…</p>
            ) : (
              <>
                {data ? (
                  <div className="grid grid-cols-2 gap-3">
                    <div data-slot="import-sheet" className="rounded-3xl bg-theme-50 px-4 py-3">
                      <p className="text-xs text-muted-foreground">Sheet</p>
                      <p className="truncate font-semibold">{data.sheetName}</p>
                    </div>
                    <div data-slot="import-count" className="rounded-3xl bg-theme-50 px-4 py-3">
                      <p className="text-xs text-muted-foreground">{countLabel}</p>
                      <p className="font-semibold">{countOf(data)} to import</p>
                    </div>
                  </div>
                ) : null}
                {outcome && outcome.errors.length > 0 ? (
                  <ul
                    role="alert"
                    data-slot="import-errors"
                    className="space-y-1 rounded-3xl border border-destructive/30 bg-destructive/10 px-4 py-3 text-sm text-destructive"
                  >
                    {outcome.errors.map((error, index) => (
                      <li key={index}>{error}</li>
                    ))}
                  </ul>
                ) : null}
              </>
            )}
          </div>
        </div>

        <DialogFooter className="items-center border-t px-6 py-4 sm:justify-between">
          <div className="flex items-center gap-3">
            <Button variant="outline" onClick={download}>
              <DownloadIcon />
              Download Sample Template
            </Button>
            {downloaded ? <span className="text-sm text-theme-700">File downloaded.</span> : null}
          </div>
          <div className="flex gap-2">
            <Button variant="outline" onClick={close}>
              Cancel
            </Button>
            <Button onClick={importNow} disabled={!data || checking}>
              Import
            </Button>
          </div>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
