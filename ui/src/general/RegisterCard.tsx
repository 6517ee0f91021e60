import { LoaderCircleIcon, Trash2Icon } from 'lucide-react';
import type { GeneralCheque, GeneralChequeStatus } from '@/data';
import { Button, Select, SelectContent, SelectItem, SelectTrigger, SelectValue, cn } from '@/kit';
import type { ChequeRegisterMode } from '@/data';
import { ChequeRegisterRow } from './ChequeRegisterRow';
import { ChequeStatusBadge } from './ChequeStatusBadge';
import { ChequeStatusIcon } from './ChequeStatusIcon';
import { chequeStatusStyles, chequeStatuses, normaliseChequeStatus } from './chequeStatus';
import { chequeTitle } from './registerRules';

export interface RegisterCardProps {
  cheque: GeneralCheque;
  mode: ChequeRegisterMode;
  onOpen: (cheque: GeneralCheque) => void;
  onAskDelete: (cheque: GeneralCheque) => void;
  anyDeleteRunning: boolean;
  deletingThis: boolean;
  /** The status on its way to the server for this cheque, if any. */
  pendingStatus: GeneralChequeStatus | undefined;
  onChangeStatus: (cheque: GeneralCheque, status: GeneralChequeStatus) => void;
}

/** One saved cheque of the register: opened and deleted in the directory, its status set in reconciliation. */
export function RegisterCard(props: RegisterCardProps) {
  const { cheque, mode, onOpen, onAskDelete, anyDeleteRunning, deletingThis, pendingStatus, onChangeStatus } = props;
  const stored = normaliseChequeStatus(cheque.status);
  const status = pendingStatus ?? stored;
  const style = chequeStatusStyles[status];
  const amount = `${cheque.template?.currency ?? ''} ${cheque.amount ?? ''}`;
  const reconciling = mode === 'reconciliation';

  return (
    <article
      data-cheque={cheque.id}
      data-status={status}
      className={cn(
        'flex flex-col overflow-hidden rounded-3xl border shadow-sm lg:flex-row',
        reconciling ? style.card : 'border-slate-200 bg-white',
      )}
    >
      <div className="min-w-0 flex-1 p-4">
        {reconciling ? (
          <ChequeRegisterRow cheque={cheque} status={status} narrowBadge={false} />
        ) : (
          <button type="button" className="block w-full min-w-0" onClick={() => onOpen(cheque)}>
            <ChequeRegisterRow cheque={cheque} status={status} narrowBadge />
          </button>
        )}
      </div>
      <div
        className={cn(
          'flex flex-wrap items-center justify-between gap-3 border-t p-4 lg:w-[280px] lg:flex-col lg:items-end lg:justify-center lg:border-t-0 lg:border-l',
          reconciling && style.panel,
        )}
      >
        <span data-slot="cheque-amount" className="font-bold tabular-nums">
          {amount}
        </span>
        {reconciling ? (
          <div className="flex items-center gap-2">
            {pendingStatus ? <LoaderCircleIcon role="status" aria-label="Saving status" className="size-4 animate-spin" /> : null}
            <Select
              value={status}
              disabled={pendingStatus !== undefined}
              onValueChange={(next) => {
                if (next !== stored) onChangeStatus(cheque, next as GeneralChequeStatus);
              }}
            >
              <SelectTrigger aria-label={`Status of ${chequeTitle(cheque)}`} className="w-full lg:w-[190px]">
                <SelectValue placeholder="Select status" />
              </SelectTrigger>
              <SelectContent>
                {chequeStatuses.map((entry) => (
                  <SelectItem key={entry} value={entry}>
                    <span className="flex items-center gap-2">
                      <ChequeStatusIcon status={entry} />
                      {entry}
                    </span>
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
        ) : (
          <div className="flex items-center gap-2">
            <ChequeStatusBadge status={status} className="hidden lg:inline-flex" />
            <Button variant="outline" size="sm" onClick={() => onOpen(cheque)}>
              View
            </Button>
            <Button
              variant="ghost"
              size={deletingThis ? 'sm' : 'icon-sm'}
              aria-label={`Delete ${chequeTitle(cheque)}`}
              disabled={anyDeleteRunning}
              onClick={() => onAskDelete(cheque)}
            >
              <Trash2Icon className="text-destructive" />
              {deletingThis ? 'Deleting...' : null}
            </Button>
          </div>
        )}
      </div>
    </article>
  );
}
