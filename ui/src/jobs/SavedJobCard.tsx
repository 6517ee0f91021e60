import { CalendarDaysIcon, Building2Icon, HashIcon, PhoneIcon, Trash2Icon, ReceiptIcon } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import type { ChequeJob } from '@/data';
import { amountInFigures } from '@/engine/amounts';
import { ConfirmDialog } from '@/kit/confirm-dialog';
import { Button } from '@/kit';
import { chequeCountLabel, createdDateLabel, savedJobSubtitle, savedJobTitle } from '@/inputs/savedJobs';

export interface SavedJobCardProps {
  job: ChequeJob;
  onOpen: (job: ChequeJob) => void;
  /** Resolves once the delete has ended, well or badly. */
  onDelete: (job: ChequeJob) => Promise<void>;
  anyDeleteRunning: boolean;
  deletingThis: boolean;
}

function Fact({ icon, children }: { icon: ReactNode; children: ReactNode }) {
  return (
    <span className="inline-flex items-center gap-1.5 [&_svg]:size-3.5 [&_svg]:text-muted-foreground">
      {icon}
      {children}
    </span>
  );
}

const filled = (value: unknown): value is string => typeof value === 'string' && value.trim() !== '';

export function SavedJobCard({ job, onOpen, onDelete, anyDeleteRunning, deletingThis }: SavedJobCardProps) {
  const [confirming, setConfirming] = useState(false);
  const title = savedJobTitle(job);
  const subtitle = savedJobSubtitle(job);
  const amount = `${job.currencyCode ?? ''} ${amountInFigures(job.amount ?? '', job.decimalPlaces)}`;
  const chequeCount = Array.isArray(job.cheques) ? job.cheques.length : 0;

  return (
    <article data-saved-job={job.id} className="flex flex-col gap-3 rounded-3xl border border-border bg-white p-4 shadow-sm lg:flex-row lg:items-center">
      <button type="button" className="flex min-w-0 flex-1 flex-col gap-1.5 text-left" onClick={() => onOpen(job)}>
        <span className="flex items-baseline justify-between gap-3">
          <span className="truncate text-base font-semibold">{title}</span>
          <span className="shrink-0 font-medium tabular-nums lg:hidden">{amount}</span>
        </span>
        {subtitle !== '' ? <span className="truncate text-sm text-muted-foreground">{subtitle}</span> : null}
        <span className="truncate text-sm text-muted-foreground">{[job.bank?.name, job.template?.name].filter(Boolean).join(' / ')}</span>
        <span className="flex flex-wrap gap-x-4 gap-y-1 text-xs text-muted-foreground">
          <Fact icon={<CalendarDaysIcon />}>{createdDateLabel(job.createdAt)}</Fact>
          <Fact icon={<ReceiptIcon />}>{chequeCountLabel(chequeCount)}</Fact>
          {filled(job.unit) ? <Fact icon={<Building2Icon />}>{job.unit}</Fact> : null}
          {filled(job.contactNo) ? <Fact icon={<PhoneIcon />}>{job.contactNo}</Fact> : null}
          {filled(job.propertyRef) ? <Fact icon={<HashIcon />}>{job.propertyRef}</Fact> : null}
        </span>
      </button>
      <div className="flex items-center gap-2 lg:flex-col lg:items-end">
        <span className="hidden font-medium tabular-nums lg:block">{amount}</span>
        <div className="flex items-center gap-2">
          <Button variant="outline" size="sm" onClick={() => onOpen(job)}>
            View
          </Button>
          <Button variant="ghost" size="icon-sm" aria-label={`Delete ${title}`} onClick={() => setConfirming(true)}>
            <Trash2Icon className="text-destructive" />
          </Button>
        </div>
      </div>
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title="Delete saved cheque job?"
        description={<>This will permanently remove {title.toLowerCase()} from saved cheque jobs.</>}
        actionLabel={deletingThis ? 'Deleting...' : 'Delete'}
        destructive
        busy={deletingThis}
        actionDisabled={anyDeleteRunning}
        onConfirm={() => {
          void onDelete(job).then(() => setConfirming(false));
        }}
      />
    </article>
  );
}
