import { memo } from 'react';
import { collapseWhitespace, type ChequeTemplate, type JobCheque, type Payee, type PayeeInput } from '@/data';
import { NO_CROSSING } from '@/engine';
import { Button, Checkbox, Input, cn } from '@/kit';
import { AmountInput } from '@/inputs/AmountInput';
import { CrossingSelect } from '@/inputs/CrossingSelect';
import { DatePickerPopover } from '@/inputs/DatePickerPopover';
import { InlineChequePreview } from './InlineChequePreview';
import type { JobTableColumn } from './jobTableColumns';
import { PREVIEW_ROW_HEIGHT_PX, chequeRowHeight } from './jobTableRows';
import { PastBoxNote } from '@/inputs/PastBoxNote';
import type { TypedText } from '@/inputs/pastBoxTexts';
import { filterPayees, findSavedPayeeId } from '@/inputs/payeeNames';
import { PayeePicker } from '@/inputs/PayeePicker';
import { isPrintableFieldChecked } from './printSwitches';

/** The table's callbacks; the page makes each change, the table none. */
export interface ChequeRowActions {
  onUpdateChequePayee: (chequeId: string, payee: string) => void;
  onUpdateChequeDate: (chequeId: string, date: string) => void;
  onUpdateChequeCrossing: (chequeId: string, crossing: string) => void;
  onUpdateChequeAmount: (chequeId: string, amount: string) => void;
  onUpdateChequeMemo: (chequeId: string, memo: string) => void;
  onTogglePrintableField: (chequeId: string, keys: readonly string[]) => void;
  onPrintCheque: (chequeId: string) => void;
  onReprintCheque: (chequeId: string) => void;
  onSetPrinted: (chequeId: string, printed: boolean) => void;
}

export interface ChequeJobTableRowProps extends ChequeRowActions {
  cheque: JobCheque;
  template: ChequeTemplate;
  columns: readonly JobTableColumn[];
  payees: readonly Payee[];
  decimalPlaces: number;
  currencyCode: string;
  printed: boolean;
  /** This cheque's own switches. */
  switches: Record<string, boolean> | undefined;
  previewOpen: boolean;
  /** This cheque's typed texts that would print past their boxes. */
  pastBox?: ReadonlySet<TypedText>;
  payeeOpen: boolean;
  /** The table's payee search; empty unless this row's list is open. */
  payeeQuery: string;
  onTogglePreview: (chequeId: string) => void;
  onPayeeOpenChange: (chequeId: string, open: boolean) => void;
  setPayeeQuery: (query: string) => void;
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
}

const CELL = 'h-8 w-full min-w-0 rounded-lg border-transparent bg-transparent px-2 shadow-none hover:bg-muted/60';

function SwitchBox({ checked, nothingToPrint, label, onToggle }: { checked: boolean; nothingToPrint?: boolean; label: string; onToggle: () => void }) {
  return (
    <Checkbox
      checked={checked}
      aria-label={label}
      // Greyed: the switch still shows, but there is nothing on this cheque for it to print.
      data-nothing-to-print={nothingToPrint ? 'true' : undefined}
      title={nothingToPrint ? 'Nothing to print on this cheque' : undefined}
      className={cn(nothingToPrint && 'opacity-40')}
      onCheckedChange={onToggle}
    />
  );
}

function RowView(props: ChequeJobTableRowProps) {
  const { cheque, template, columns, payees, decimalPlaces, currencyCode, printed, switches, previewOpen, payeeOpen, payeeQuery } = props;
  const id = cheque.id;
  const n = cheque.number;
  const switchMap = { [id]: switches ?? {} };
  const on = (keys: readonly string[]) => isPrintableFieldChecked(switchMap, id, keys);
  const toggle = (keys: readonly string[]) => () => props.onTogglePrintableField(id, keys);
  const noted = (props.pastBox?.size ?? 0) > 0;
  const note = (column: JobTableColumn) =>
    (column.key === 'payee' || column.key === 'crossing' || column.key === 'memo') && props.pastBox?.has(column.key) ? (
      <PastBoxNote id={`cheque-${column.key}-past-box-${id}`} className="mt-1" />
    ) : null;
  const words = [cheque.amountWordsLine1, cheque.amountWordsLine2].filter((line) => line !== '').join(' ');

  const cell = (column: JobTableColumn) => {
    switch (column.key) {
      case 'payee':
        return (
          <>
            <SwitchBox checked={on(column.switchKeys)} label={`Print payee on cheque ${n}`} onToggle={toggle(column.switchKeys)} />
            <PayeePicker
              triggerId={`cheque-payee-${id}`}
              aria-label={`Payee of cheque ${n}`}
              payees={payees}
              filteredPayees={payeeOpen ? filterPayees(payees, payeeQuery) : payees}
              normalizedPayee={collapseWhitespace(cheque.payee)}
              selectedSavedPayeeId={payeeOpen ? findSavedPayeeId(payees, cheque.payee) : ''}
              isOpen={payeeOpen}
              setIsOpen={(open) => props.onPayeeOpenChange(id, open)}
              payeeQuery={payeeOpen ? payeeQuery : ''}
              setPayeeQuery={props.setPayeeQuery}
              setPayee={(name) => props.onUpdateChequePayee(id, name)}
              onSavePayee={props.onSavePayee}
              hideChevron
              triggerClassName={CELL}
            />
          </>
        );
      case 'date':
        return (
          <>
            <SwitchBox checked={on(column.switchKeys)} label={`Print date on cheque ${n}`} onToggle={toggle(column.switchKeys)} />
            <DatePickerPopover
              aria-label={`Date of cheque ${n}`}
              value={cheque.date}
              onChange={(date) => props.onUpdateChequeDate(id, date)}
              hideIcon
              triggerClassName={CELL}
            />
          </>
        );
      case 'crossing':
        return (
          <>
            <SwitchBox
              checked={on(column.switchKeys)}
              nothingToPrint={cheque.crossing === NO_CROSSING || cheque.crossing === ''}
              label={`Print crossing on cheque ${n}`}
              onToggle={toggle(column.switchKeys)}
            />
            <CrossingSelect
              aria-label={`Crossing of cheque ${n}`}
              value={cheque.crossing}
              onChange={(crossing) => props.onUpdateChequeCrossing(id, crossing)}
              hideChevron
              triggerClassName={CELL}
            />
          </>
        );
      case 'memo':
        return (
          <>
            <SwitchBox
              checked={on(column.switchKeys)}
              nothingToPrint={cheque.memo.trim() === ''}
              label={`Print memo on cheque ${n}`}
              onToggle={toggle(column.switchKeys)}
            />
            <Input
              aria-label={`Memo of cheque ${n}`}
              placeholder="None"
              value={cheque.memo}
              aria-describedby={props.pastBox?.has('memo') ? `cheque-memo-past-box-${id}` : undefined}
              onChange={(event) => props.onUpdateChequeMemo(id, event.target.value)}
              className={CELL}
            />
          </>
        );
      case 'amount':
        return (
          <>
            <SwitchBox checked={on(column.switchKeys)} label={`Print amount on cheque ${n}`} onToggle={toggle(column.switchKeys)} />
            <AmountInput
              aria-label={`Amount of cheque ${n}`}
              placeholder="Amount"
              value={cheque.amount}
              decimalPlaces={decimalPlaces}
              currencyCode={currencyCode}
              onAmountChange={(amount) => props.onUpdateChequeAmount(id, amount)}
              className={CELL}
            />
          </>
        );
      case 'amountWords':
        return (
          <>
            <SwitchBox checked={on(column.switchKeys)} label={`Print amount in words on cheque ${n}`} onToggle={toggle(column.switchKeys)} />
            <span className="min-w-0 truncate" title={words || undefined} data-slot="amount-words">
              {words === '' ? '—' : words}
            </span>
          </>
        );
    }
  };

  return (
    <>
      {/* A row with a note keeps its controls where every row has them, the note below. */}
      <tr
        data-cheque-row={id}
        data-cheque-number={n}
        style={{ height: chequeRowHeight(noted) }}
        className={cn('border-b border-border', noted && '[&>td]:py-2 [&>td]:align-top')}
      >
        <td className="sticky left-0 z-10 bg-white px-2 text-center text-muted-foreground tabular-nums">
          <span className={cn(noted && 'flex h-8 items-center justify-center')}>{n}</span>
        </td>
        {columns.map((column) => (
          <td key={column.key} className="px-2">
            <div className="flex min-h-8 items-center gap-2">{cell(column)}</div>
            {note(column)}
          </td>
        ))}
        <td className="sticky right-0 z-10 bg-white px-2">
          <div className="flex h-8 items-center justify-end gap-1">
            <Button type="button" size="xs" variant="ghost" aria-label={`${previewOpen ? 'Hide' : 'View'} cheque ${n}`} onClick={() => props.onTogglePreview(id)}>
              {previewOpen ? 'Hide' : 'View'}
            </Button>
            {printed ? (
              <Button type="button" size="xs" variant="outline" aria-label={`Reprint cheque ${n}`} onClick={() => props.onReprintCheque(id)}>
                Reprint
              </Button>
            ) : (
              <Button type="button" size="xs" variant="outline" aria-label={`Print cheque ${n}`} onClick={() => props.onPrintCheque(id)}>
                Print
              </Button>
            )}
            <Checkbox
              checked={printed}
              aria-label={`Cheque ${n} printed`}
              className="ml-1 size-6 rounded-md border-green-600 data-[state=checked]:border-green-600 data-[state=checked]:bg-green-600 data-[state=checked]:text-white"
              onCheckedChange={(checked) => props.onSetPrinted(id, checked === true)}
            />
          </div>
        </td>
      </tr>
      {previewOpen ? (
        <tr data-cheque-preview-row={id} style={{ height: PREVIEW_ROW_HEIGHT_PX }} className="border-b border-border bg-muted/30">
          <td colSpan={columns.length + 2} className="px-4 py-3 align-top">
            <InlineChequePreview template={template} cheque={cheque} printableFieldVisibility={switches} />
          </td>
        </tr>
      ) : null}
    </>
  );
}

/** A row draws again only when its own cheque, switches, mark or open state changes. */
export const ChequeJobTableRow = memo(RowView);
