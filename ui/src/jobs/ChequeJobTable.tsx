import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { ChequeTemplate, JobCheque, Payee, PayeeInput } from '@/data';
import { NO_CROSSING } from '@/engine';
import { Checkbox, cn } from '@/kit';
import { ChequeJobTableRow, type ChequeRowActions } from './ChequeJobTableRow';
import {
  ACTIONS_COLUMN_WIDTH_PX,
  NUMBER_COLUMN_WIDTH_PX,
  jobTableColumnWidths,
  jobTableColumns,
  resizedColumnWidth,
  type JobTableColumn,
  type JobTableColumnKey,
} from './jobTableColumns';
import { rowOffsets, visibleRowRange } from './jobTableRows';
import type { PrintSwitches } from '@/inputs/jobValues';
import { usePastBoxPlanner } from '@/inputs/pastBoxTexts';
import { isPrintableFieldCheckedForAll } from './printSwitches';

export interface ChequeJobTableProps extends ChequeRowActions {
  template: ChequeTemplate;
  cheques: readonly JobCheque[];
  payees: readonly Payee[];
  decimalPlaces: number;
  /** The job's currency, whose minor unit a refused amount names. */
  currencyCode?: string;
  printedChequeIds: readonly string[];
  chequePrintableFieldVisibility: PrintSwitches;
  hasCrossingField: boolean;
  hasMemoField: boolean;
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  onTogglePrintableFieldForAll: (keys: readonly string[]) => void;
}

interface Resize {
  key: JobTableColumnKey;
  startWidth: number;
  startX: number;
}

/** Rows drawn before the table has measured where it stands: what a window shows below the form. */
const FIRST_DRAWN_ROWS = 12;

/** The window's view of the table's rows, followed through every scroll and resize. */
function useDrawnRows(bodyRef: React.RefObject<HTMLTableSectionElement | null>, offsets: readonly number[]) {
  const [view, setView] = useState<{ top: number; bottom: number } | null>(null);
  useEffect(() => {
    let frame = 0;
    const measure = () => {
      frame = 0;
      const body = bodyRef.current;
      if (!body) return;
      const top = -body.getBoundingClientRect().top;
      setView((previous) => {
        const next = { top, bottom: top + window.innerHeight };
        return previous && previous.top === next.top && previous.bottom === next.bottom ? previous : next;
      });
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(measure);
    };
    measure();
    window.addEventListener('resize', schedule);
    document.addEventListener('scroll', schedule, true);
    return () => {
      if (frame !== 0) cancelAnimationFrame(frame);
      window.removeEventListener('resize', schedule);
      document.removeEventListener('scroll', schedule, true);
    };
  }, [bodyRef]);
  return view ? visibleRowRange(offsets, view.top, view.bottom) : { start: 0, end: Math.min(offsets.length - 1, FIRST_DRAWN_ROWS) };
}

/** The job's cheques, one row each; the table keeps only widths, open previews and its payee lists. */
export function ChequeJobTable(props: ChequeJobTableProps) {
  const { template, cheques, payees, decimalPlaces, printedChequeIds, chequePrintableFieldVisibility, hasCrossingField, hasMemoField } = props;
  const columns = useMemo(() => jobTableColumns(hasCrossingField, hasMemoField), [hasCrossingField, hasMemoField]);
  const [widths, setWidths] = useState<Record<JobTableColumnKey, number>>(() => ({ ...jobTableColumnWidths }));
  const [resize, setResize] = useState<Resize | null>(null);
  const [openPreviews, setOpenPreviews] = useState<ReadonlySet<string>>(() => new Set());
  const [payeeRow, setPayeeRow] = useState<string | null>(null);
  const [payeeQuery, setPayeeQuery] = useState('');
  const bodyRef = useRef<HTMLTableSectionElement>(null);

  // The resize follows the mouse anywhere in the window until it is released.
  const resizeRef = useRef(resize);
  useLayoutEffect(() => {
    resizeRef.current = resize;
  });
  useEffect(() => {
    const move = (event: MouseEvent) => {
      const active = resizeRef.current;
      if (!active) return;
      setWidths((current) => ({ ...current, [active.key]: resizedColumnWidth(active.key, active.startWidth, active.startX, event.clientX) }));
    };
    const release = () => {
      if (resizeRef.current) setResize(null);
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', release);
    return () => {
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', release);
    };
  }, []);

  const togglePreview = useCallback((chequeId: string) => {
    setOpenPreviews((current) => {
      const next = new Set(current);
      if (next.has(chequeId)) next.delete(chequeId);
      else next.add(chequeId);
      return next;
    });
  }, []);
  const onPayeeOpenChange = useCallback((chequeId: string, open: boolean) => {
    if (open) {
      setPayeeRow(chequeId);
    } else {
      setPayeeRow((current) => (current === chequeId ? null : current));
    }
    setPayeeQuery('');
  }, []);

  const ids = useMemo(() => cheques.map((cheque) => cheque.id), [cheques]);
  const printed = useMemo(() => new Set(printedChequeIds), [printedChequeIds]);
  // Each cheque's typed texts that would print past their boxes, said under their fields.
  const typedTexts = useMemo(() => cheques.flatMap((cheque) => [cheque.payee, cheque.crossing, cheque.memo]), [cheques]);
  const pastBoxOf = usePastBoxPlanner(template, typedTexts);
  const pastBoxes = useMemo(
    () => cheques.map((cheque) => pastBoxOf(cheque, chequePrintableFieldVisibility[cheque.id])),
    [cheques, pastBoxOf, chequePrintableFieldVisibility],
  );
  const offsets = useMemo(
    () => rowOffsets(cheques.length, (index) => openPreviews.has(cheques[index]!.id), (index) => pastBoxes[index]!.size > 0),
    [cheques, openPreviews, pastBoxes],
  );
  const { start, end } = useDrawnRows(bodyRef, offsets);

  const headerChecked = (column: JobTableColumn) => isPrintableFieldCheckedForAll(chequePrintableFieldVisibility, ids, column.switchKeys);
  const nothingToPrint = (column: JobTableColumn) =>
    (column.key === 'crossing' && cheques.every((c) => c.crossing === NO_CROSSING || c.crossing === '')) ||
    (column.key === 'memo' && cheques.every((c) => c.memo.trim() === ''));

  const tableWidth = NUMBER_COLUMN_WIDTH_PX + ACTIONS_COLUMN_WIDTH_PX + columns.reduce((sum, column) => sum + widths[column.key], 0);
  const colSpan = columns.length + 2;

  return (
    <div data-cheque-job-table-scroll-container="true" className="overflow-x-auto rounded-3xl border border-border bg-white">
      <table
        aria-label="Cheques"
        className={cn('min-w-[78rem] table-fixed border-collapse text-sm', resize && 'cursor-col-resize select-none')}
        style={{ width: tableWidth }}
      >
        <colgroup>
          <col style={{ width: NUMBER_COLUMN_WIDTH_PX }} />
          {columns.map((column) => (
            <col key={column.key} style={{ width: widths[column.key] }} />
          ))}
          <col style={{ width: ACTIONS_COLUMN_WIDTH_PX }} />
        </colgroup>
        <thead>
          <tr className="border-b border-border text-left text-xs text-muted-foreground">
            <th scope="col" className="sticky left-0 z-20 bg-white px-2 py-2 text-center font-medium">
              #
            </th>
            {columns.map((column) => (
              <th key={column.key} scope="col" className="relative px-2 py-2 font-medium">
                <div className="flex items-center gap-2">
                  <Checkbox
                    checked={headerChecked(column)}
                    aria-label={`Print ${column.title.toLowerCase()} on all cheques`}
                    data-nothing-to-print={nothingToPrint(column) ? 'true' : undefined}
                    className={cn(nothingToPrint(column) && 'opacity-40')}
                    onCheckedChange={() => props.onTogglePrintableFieldForAll(column.switchKeys)}
                  />
                  <span className="truncate">{column.title}</span>
                </div>
                <div
                  role="separator"
                  aria-orientation="vertical"
                  aria-label={`Resize ${column.title} column`}
                  className="absolute top-0 -right-1.5 z-10 h-full w-3 cursor-col-resize"
                  onMouseDown={(event) => {
                    event.preventDefault();
                    setResize({ key: column.key, startWidth: widths[column.key], startX: event.clientX });
                  }}
                />
              </th>
            ))}
            <th scope="col" className="sticky right-0 z-20 bg-white px-2 py-2 text-right font-medium">
              Actions
            </th>
          </tr>
        </thead>
        <tbody ref={bodyRef}>
          {start > 0 ? (
            <tr aria-hidden="true" style={{ height: offsets[start] }}>
              <td colSpan={colSpan} />
            </tr>
          ) : null}
          {cheques.slice(start, end).map((cheque, index) => (
            <ChequeJobTableRow
              key={cheque.id}
              cheque={cheque}
              pastBox={pastBoxes[start + index]!}
              template={template}
              columns={columns}
              payees={payees}
              decimalPlaces={decimalPlaces}
              currencyCode={props.currencyCode ?? ''}
              printed={printed.has(cheque.id)}
              switches={chequePrintableFieldVisibility[cheque.id]}
              previewOpen={openPreviews.has(cheque.id)}
              payeeOpen={payeeRow === cheque.id}
              payeeQuery={payeeRow === cheque.id ? payeeQuery : ''}
              onTogglePreview={togglePreview}
              onPayeeOpenChange={onPayeeOpenChange}
              setPayeeQuery={setPayeeQuery}
              onSavePayee={props.onSavePayee}
              onUpdateChequePayee={props.onUpdateChequePayee}
              onUpdateChequeDate={props.onUpdateChequeDate}
              onUpdateChequeCrossing={props.onUpdateChequeCrossing}
              onUpdateChequeAmount={props.onUpdateChequeAmount}
              onUpdateChequeMemo={props.onUpdateChequeMemo}
              onTogglePrintableField={props.onTogglePrintableField}
              onPrintCheque={props.onPrintCheque}
              onReprintCheque={props.onReprintCheque}
              onSetPrinted={props.onSetPrinted}
            />
          ))}
          {end < cheques.length ? (
            <tr aria-hidden="true" style={{ height: offsets[cheques.length]! - offsets[end]! }}>
              <td colSpan={colSpan} />
            </tr>
          ) : null}
        </tbody>
      </table>
      {cheques.length === 0 ? <p className="p-4 text-sm text-muted-foreground">No cheques.</p> : null}
    </div>
  );
}
