import { LoaderCircleIcon } from 'lucide-react';
import type { GeneralChequeStatus } from '@/data';
import { SelectUntilUsed } from '@/kit';
import { ChequeStatusIcon } from './ChequeStatusIcon';
import { chequeStatuses } from './chequeStatus';

export interface RowStatusSelectProps {
  status: GeneralChequeStatus;
  label: string;
  /** A change of this row is on its way. */
  pending: boolean;
  onChange: (status: GeneralChequeStatus) => void;
}

const options = chequeStatuses.map((status) => ({
  value: status,
  label: status,
  content: (
    <span className="flex items-center gap-2">
      <ChequeStatusIcon status={status} />
      {status}
    </span>
  ),
}));

/**
 * A reconciliation row's status select. It is drawn as its trigger until
 * first used: ten selects with six items each took as long to draw as the
 * rest of a page of the register (the reconciliation's first page took
 * twice the directory's).
 */
export function RowStatusSelect({ status, label, pending, onChange }: RowStatusSelectProps) {
  return (
    <div className="flex items-center gap-2">
      {pending ? <LoaderCircleIcon role="status" aria-label="Saving status" className="size-4 animate-spin" /> : null}
      <SelectUntilUsed
        aria-label={label}
        value={status}
        options={options}
        disabled={pending}
        placeholder="Select status"
        className="w-full lg:w-[190px]"
        onValueChange={(next) => {
          if (next !== status) onChange(next as GeneralChequeStatus);
        }}
      />
    </div>
  );
}
