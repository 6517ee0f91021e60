import { LandmarkIcon, PencilIcon, Trash2Icon, TriangleAlertIcon } from 'lucide-react';
import { useState } from 'react';
import type { Chequebook } from '@/data';
import { bankInitials } from '@/marks/bankInitials';
import { Button } from '@/kit';
import { TEMPLATE_MISSING, type ChequebookState } from './chequebookJoin';
import { ConfirmDialog } from '@/kit/confirm-dialog';

export interface ChequebookCardProps {
  chequebook: Chequebook;
  state: ChequebookState;
  isDeleting: boolean;
  onOpen: () => void;
  onEdit: () => void;
  onRemove: () => void;
}

const given = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

function Fact({ label, value }: { label: string; value: string }) {
  return (
    <span className="flex min-w-0 flex-col rounded-xl bg-white/15 px-3 py-1.5">
      <span className="text-[0.65rem] tracking-wide uppercase opacity-80">{label}</span>
      <span className="truncate text-sm font-semibold">{value}</span>
    </span>
  );
}

/** A chequebook as a picture card: its template image, bank and numbers; opened, edited or removed. */
export function ChequebookCard({ chequebook, state, isDeleting, onOpen, onEdit, onRemove }: ChequebookCardProps) {
  const [confirming, setConfirming] = useState(false);
  const { bank, template } = chequebook;
  const templateName = template?.name ?? TEMPLATE_MISSING;
  const cheques =
    given(chequebook.startingChequeNumber) && given(chequebook.endingChequeNumber)
      ? `${chequebook.startingChequeNumber}-${chequebook.endingChequeNumber}`
      : 'Not set';
  const leaves = given(chequebook.chequeLeafCount) ? String(chequebook.chequeLeafCount) : 'Not set';
  const missing = state === 'missing';

  return (
    <article data-chequebook={chequebook.id} data-state={state} className="relative min-h-[238px] overflow-hidden rounded-3xl shadow-sm">
      <button
        type="button"
        aria-label={`Open ${templateName}`}
        disabled={state !== 'ready'}
        onClick={onOpen}
        className="absolute inset-0 flex flex-col justify-end text-left text-white disabled:cursor-not-allowed"
      >
        {template?.imageUrl ? <img src={template.imageUrl} alt="" className="absolute inset-0 size-full object-cover" /> : <span className="absolute inset-0 bg-slate-400" />}
        <span className="absolute inset-0 bg-gradient-to-t from-primary via-primary/70 to-primary/10" />
        <span className="relative flex flex-col gap-2 p-4">
          <span className="flex items-center gap-2 truncate text-lg font-semibold">
            {missing ? <TriangleAlertIcon aria-hidden="true" className="size-5 shrink-0 text-amber-300" /> : null}
            <span className="truncate">{templateName}</span>
          </span>
          <span className="flex items-center gap-2 truncate text-xs tracking-wide uppercase">
            <LandmarkIcon aria-hidden="true" className="size-4 shrink-0" />
            <span className="truncate">{bank?.name ?? ''}</span>
          </span>
          <Fact label="Account" value={chequebook.accountNumber} />
          <span className="grid grid-cols-2 gap-2">
            <Fact label="Cheques" value={cheques} />
            <Fact label="Leaves" value={leaves} />
          </span>
        </span>
        <span aria-hidden="true" className="absolute right-3 bottom-3 opacity-25">
          {bank?.logoUrl ? (
            <img src={bank.logoUrl} alt="" className="max-h-10 max-w-20 object-contain" />
          ) : (
            <span className="text-3xl font-bold">{bankInitials(bank?.name ?? '')}</span>
          )}
        </span>
      </button>
      <div className="absolute top-3 right-3 flex gap-2">
        <Button
          size="icon-sm"
          variant="destructive"
          className="rounded-full bg-red-600 text-white hover:bg-red-700"
          aria-label={`Remove ${templateName}`}
          disabled={isDeleting}
          onClick={() => setConfirming(true)}
        >
          <Trash2Icon />
        </Button>
        <Button
          size="icon-sm"
          className="rounded-full bg-emerald-600 text-white hover:bg-emerald-700"
          aria-label={`Edit ${templateName}`}
          onClick={onEdit}
        >
          <PencilIcon />
        </Button>
      </div>
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title="Remove chequebook?"
        description={`This will remove ${templateName} from your saved chequebooks.`}
        actionLabel="Remove"
        destructive
        busy={isDeleting}
        onConfirm={() => {
          setConfirming(false);
          onRemove();
        }}
      />
    </article>
  );
}
