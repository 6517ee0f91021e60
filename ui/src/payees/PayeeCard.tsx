import { PencilIcon, Trash2Icon } from 'lucide-react';
import { useId, useState } from 'react';
import type { Payee, PayeeInput } from '@/data';
import { Button, Input } from '@/kit';
import { addedDateText, canSaveEdit, payeeContactLine } from './payeeDirectory';

export interface PayeeCardProps {
  payee: Payee;
  editing: boolean;
  /** Why the last save of this card's edit was refused, or empty. */
  editError: string;
  saving: boolean;
  deleting: boolean;
  onStartEdit: () => void;
  onCancelEdit: () => void;
  /** Resolves true when the edit was stored; the card then leaves its form. */
  onSaveEdit: (input: PayeeInput) => Promise<boolean>;
  onDelete: () => void;
}

/** One payee of the directory, or its edit form. */
export function PayeeCard({ payee, editing, editError, saving, deleting, onStartEdit, onCancelEdit, onSaveEdit, onDelete }: PayeeCardProps) {
  if (editing) return <PayeeEditForm payee={payee} error={editError} saving={saving} onCancel={onCancelEdit} onSave={onSaveEdit} />;
  const contact = payeeContactLine(payee);
  return (
    <li data-payee={payee.id} className="flex flex-wrap items-center gap-3 rounded-2xl border border-border bg-white px-4 py-3">
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <span className="truncate font-medium">{payee.name}</span>
        {contact !== '' ? <span className="truncate text-sm text-muted-foreground">{contact}</span> : null}
        <span className="text-xs text-muted-foreground">Added {addedDateText(payee.createdAt)}</span>
      </div>
      <div className="flex items-center gap-2">
        <Button variant="outline" size="sm" disabled={deleting} onClick={onStartEdit} aria-label={`Edit ${payee.name}`}>
          <PencilIcon />
          Edit
        </Button>
        <Button variant="destructive" size="sm" disabled={deleting} onClick={onDelete} aria-label={`Delete ${payee.name}`}>
          <Trash2Icon />
          Delete
        </Button>
      </div>
    </li>
  );
}

/** Mounted for one editing, so its fields start from the payee each time. */
function PayeeEditForm({
  payee,
  error,
  saving,
  onCancel,
  onSave,
}: {
  payee: Payee;
  error: string;
  saving: boolean;
  onCancel: () => void;
  onSave: (input: PayeeInput) => Promise<boolean>;
}) {
  const [name, setName] = useState(payee.name);
  const [phone, setPhone] = useState(payee.phone ?? '');
  const [address, setAddress] = useState(payee.address ?? '');
  const errorId = useId();
  return (
    <li data-payee={payee.id} className="rounded-2xl border border-primary/40 bg-white px-4 py-3">
      <form
        className="grid gap-2 md:grid-cols-[1fr_1fr_1fr_auto]"
        onSubmit={(event) => {
          event.preventDefault();
          if (canSaveEdit(name, saving)) void onSave({ name, phone, address });
        }}
      >
        <Input
          aria-label="Payee name"
          placeholder="Payee name"
          value={name}
          disabled={saving}
          autoFocus
          aria-invalid={error !== '' ? true : undefined}
          aria-describedby={error !== '' ? errorId : undefined}
          onChange={(e) => setName(e.target.value)}
        />
        <Input aria-label="Phone" placeholder="Phone (optional)" value={phone} disabled={saving} onChange={(e) => setPhone(e.target.value)} />
        <Input aria-label="Address" placeholder="Address (optional)" value={address} disabled={saving} onChange={(e) => setAddress(e.target.value)} />
        <div className="flex gap-2">
          <Button type="submit" disabled={!canSaveEdit(name, saving)} isLoading={saving}>
            Save
          </Button>
          <Button type="button" variant="outline" disabled={saving} onClick={onCancel}>
            Cancel
          </Button>
        </div>
        {error !== '' ? (
          <p id={errorId} role="alert" className="text-sm text-destructive md:col-span-4">
            {error}
          </p>
        ) : null}
      </form>
    </li>
  );
}
