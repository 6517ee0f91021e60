import { PlusIcon, Trash2Icon } from 'lucide-react';
import { useLayoutEffect, useRef, type ComponentProps } from 'react';
import { Button, Input, Table, TableBody, TableCell, TableFooter, TableHead, TableHeader, TableRow, cn } from '@/kit';
import { AmountInput } from '@/inputs/AmountInput';
import { DatePickerPopover } from '@/inputs/DatePickerPopover';
import type { PaymentDetailRow, PaymentDetailText } from './paymentDetailRows';

export interface PaymentDetailsTableProps {
  rows: readonly PaymentDetailRow[];
  decimalPlaces: number;
  currencyCode: string;
  total: string;
  onEdit: (clientId: string, field: PaymentDetailText, value: string) => void;
  onAdd: () => void;
  onRemove: (clientId: string) => void;
}

/** A one-line text area that grows to its content on every change. */
function GrowingTextArea({ className, value, ...props }: ComponentProps<'textarea'>) {
  const ref = useRef<HTMLTextAreaElement>(null);
  useLayoutEffect(() => {
    const area = ref.current;
    if (!area) return;
    area.style.height = 'auto';
    area.style.height = `${area.scrollHeight}px`;
  }, [value]);
  return (
    <textarea
      ref={ref}
      rows={1}
      value={value}
      className={cn(
        // The look of the kit's Input, one line high to begin with.
        'min-h-9 w-full resize-none overflow-hidden rounded-3xl border border-transparent bg-input/50 px-3 py-2 text-sm outline-none placeholder:text-muted-foreground focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50',
        className,
      )}
      {...props}
    />
  );
}

/** The cheque's payment details: one row per document, their sum at the foot. */
export function PaymentDetailsTable({ rows, decimalPlaces, currencyCode, total, onEdit, onAdd, onRemove }: PaymentDetailsTableProps) {
  return (
    <Table className="table-fixed" aria-label="Payment details">
      <TableHeader>
        <TableRow>
          <TableHead className="w-[16%]">Doc No</TableHead>
          <TableHead className="w-[16%]">Date</TableHead>
          <TableHead className="w-[16%]">Ref No</TableHead>
          <TableHead className="w-[30%]">Description</TableHead>
          <TableHead className="w-[14%] text-right">Amount</TableHead>
          <TableHead className="w-[8%] text-center">Action</TableHead>
        </TableRow>
      </TableHeader>
      <TableBody>
        {rows.map((row, index) => (
          <TableRow key={row.clientId} data-payment-row={index + 1} className="align-top">
            <TableCell>
              <Input
                aria-label={`Doc No of row ${index + 1}`}
                placeholder="Enter document number"
                value={row.docNo}
                onChange={(event) => onEdit(row.clientId, 'docNo', event.target.value)}
              />
            </TableCell>
            <TableCell>
              <DatePickerPopover
                aria-label={`Date of row ${index + 1}`}
                value={row.date}
                onChange={(value) => onEdit(row.clientId, 'date', value)}
              />
            </TableCell>
            <TableCell>
              <Input
                aria-label={`Ref No of row ${index + 1}`}
                placeholder="Enter reference number"
                value={row.refNo}
                onChange={(event) => onEdit(row.clientId, 'refNo', event.target.value)}
              />
            </TableCell>
            <TableCell>
              <GrowingTextArea
                aria-label={`Description of row ${index + 1}`}
                placeholder="Enter description"
                value={row.description}
                onChange={(event) => onEdit(row.clientId, 'description', event.target.value)}
              />
            </TableCell>
            <TableCell>
              <AmountInput
                aria-label={`Amount of row ${index + 1}`}
                placeholder="0.00"
                className="text-right"
                value={row.amount}
                decimalPlaces={decimalPlaces}
                currencyCode={currencyCode}
                onAmountChange={(value) => onEdit(row.clientId, 'amount', value)}
              />
            </TableCell>
            <TableCell className="text-center">
              <Button variant="destructive" size="icon-sm" aria-label="Delete row" onClick={() => onRemove(row.clientId)}>
                <Trash2Icon />
              </Button>
            </TableCell>
          </TableRow>
        ))}
      </TableBody>
      <TableFooter>
        <TableRow>
          <TableCell>
            <Button variant="outline" size="sm" onClick={onAdd}>
              <PlusIcon />
              Add row
            </Button>
          </TableCell>
          <TableCell colSpan={3} />
          <TableCell className="text-right font-medium">Total amount</TableCell>
          <TableCell data-slot="payment-total" className="text-right font-semibold tabular-nums">
            {total}
          </TableCell>
        </TableRow>
      </TableFooter>
    </Table>
  );
}
