import { Trash2Icon } from 'lucide-react';
import { memo } from 'react';
import type { GeneralCheque, GeneralChequeStatus } from '@/data';
import { amountInFigures } from '@/engine/amounts';
import { Button, cn } from '@/kit';
import type { ChequeRegisterMode } from '@/data';
import { ChequeRegisterRow } from './ChequeRegisterRow';
import { ChequeStatusBadge } from './ChequeStatusBadge';
import { chequeStatusStyles, normaliseChequeStatus } from './chequeStatus';
import { RowStatusSelect } from './RowStatusSelect';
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

/**
 * One saved cheque of the register: opened and deleted in the directory, its
 * status set in reconciliation. Kept from drawing again while only the filters
 * change (every keystroke in the search box renders the register).
 */
export const RegisterCard = memo(function RegisterCard(props: RegisterCardProps) {
  const { cheque, mode, onOpen, onAskDelete, anyDeleteRunning, deletingThis, pendingStatus, onChangeStatus } = props;
  const stored = normaliseChequeStatus(cheque.status);
  const status = pendingStatus ?? stored;
  const style = chequeStatusStyles[status];
  const amount = `${cheque.template?.currency ?? ''} ${amountInFigures(cheque.amount ?? '', cheque.template?.decimalPlaces)}`;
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
          <RowStatusSelect
            status={status}
            label={`Status of ${chequeTitle(cheque)}`}
            pending={pendingStatus !== undefined}
            onChange={(next) => {
              if (next !== stored) onChangeStatus(cheque, next);
            }}
          />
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
});
