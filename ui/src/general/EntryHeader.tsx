import { ArrowLeftIcon, EyeIcon, FileUpIcon, PenLineIcon, PrinterIcon, ReceiptTextIcon, RotateCcwIcon, SaveIcon, Trash2Icon } from 'lucide-react';
import { Button } from '@/kit';

export interface EntryHeaderProps {
  title: string;
  bankName: string;
  onBack: () => void;
  onReset: () => void;
  onEditTemplate: () => void;
  onVoucher: () => void;
  onImport: () => void;
  onView: () => void;
  onSave: () => void;
  onPrint: () => void;
  onDelete: () => void;
  saving: boolean;
  /** Save and Print wait for the range and the used numbers, and for a save on its way. */
  saveBlocked: boolean;
  canDelete: boolean;
}

/** The entry's header bar, never printed: back, the template and bank, and the cheque's actions. */
export function EntryHeader(props: EntryHeaderProps) {
  const { title, bankName, saving, saveBlocked, canDelete } = props;
  return (
    <header className="no-print relative z-10 flex flex-wrap items-center justify-between gap-3">
      <div className="flex min-w-0 items-center gap-3">
        <Button variant="ghost" onClick={props.onBack}>
          <ArrowLeftIcon />
          Back
        </Button>
        <div className="min-w-0">
          <h1 className="truncate text-xl font-semibold">{title}</h1>
          <p className="truncate text-sm text-muted-foreground">{bankName}</p>
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        {(
          [
            ['Reset', RotateCcwIcon, props.onReset],
            ['Edit Template', PenLineIcon, props.onEditTemplate],
            ['Payment Voucher', ReceiptTextIcon, props.onVoucher],
            ['Excel Import', FileUpIcon, props.onImport],
            ['View', EyeIcon, props.onView],
          ] as const
        ).map(([label, Icon, onClick]) => (
          <Button key={label} variant="outline" onClick={onClick}>
            <Icon />
            {label}
          </Button>
        ))}
        <Button variant="outline" onClick={props.onSave} disabled={saveBlocked} isLoading={saving}>
          {saving ? null : <SaveIcon />}
          Save
        </Button>
        <Button onClick={props.onPrint} disabled={saveBlocked}>
          <PrinterIcon />
          Print
        </Button>
        <Button variant="destructive" onClick={props.onDelete} disabled={!canDelete}>
          <Trash2Icon />
          Delete
        </Button>
      </div>
    </header>
  );
}
