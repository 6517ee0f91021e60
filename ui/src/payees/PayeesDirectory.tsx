import { BookUserIcon, UserPlusIcon } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { collapseWhitespace, mutationErrorMessage, type Payee, type PayeeInput } from '@/data';
import { ConfirmDialog } from '@/kit/confirm-dialog';
import { Button, Input, Label } from '@/kit';
import { PayeeCard } from './PayeeCard';
import {
  DELETE_PAYEE_FAILED,
  DUPLICATE_NOTE,
  NAME_IN_USE,
  SAVE_PAYEE_FAILED,
  UPDATE_PAYEE_FAILED,
  canAddPayee,
  isDuplicatePayeeName,
} from './payeeDirectory';

export interface PayeesDirectoryProps {
  payees: Payee[];
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  onEditPayee: (payeeId: string, input: PayeeInput) => Promise<boolean>;
  onDeletePayee: (payeeId: string) => Promise<void>;
}

/** The account's payees, the same list every payee picker shows: add, edit in place, delete. */
export function PayeesDirectory({ payees, onSavePayee, onEditPayee, onDeletePayee }: PayeesDirectoryProps) {
  const [name, setName] = useState('');
  const [phone, setPhone] = useState('');
  const [address, setAddress] = useState('');
  const [saving, setSaving] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const [chosen, setChosen] = useState<Payee | null>(null);
  const [confirming, setConfirming] = useState(false);
  const [error, setError] = useState('');
  // An edit's refusal shows at the card being edited, and goes with its form.
  const [editError, setEditError] = useState('');

  const duplicate = isDuplicatePayeeName(payees, name);

  const add = async (event: FormEvent) => {
    event.preventDefault();
    if (!canAddPayee(payees, name, saving)) return;
    setSaving(true);
    setError('');
    try {
      if (await onSavePayee({ name: collapseWhitespace(name), phone, address })) {
        setName('');
        setPhone('');
        setAddress('');
      } else {
        // The host stores no second payee of a name (another workstation may
        // have just added it); the typed values stay for another try.
        setError(NAME_IN_USE);
      }
    } catch (failure) {
      setError(mutationErrorMessage(failure, SAVE_PAYEE_FAILED));
    } finally {
      setSaving(false);
    }
  };

  const saveEdit = async (payeeId: string, input: PayeeInput): Promise<boolean> => {
    setSaving(true);
    setEditError('');
    try {
      const stored = await onEditPayee(payeeId, { ...input, name: collapseWhitespace(input.name) });
      if (stored) setEditingId(null);
      else setEditError(NAME_IN_USE);
      return stored;
    } catch (failure) {
      setEditError(mutationErrorMessage(failure, UPDATE_PAYEE_FAILED));
      return false;
    } finally {
      setSaving(false);
    }
  };

  const remove = async () => {
    if (!chosen) return;
    const payee = chosen;
    setConfirming(false);
    setDeletingId(payee.id);
    setError('');
    try {
      await onDeletePayee(payee.id);
      setChosen(null);
    } catch (failure) {
      setError(mutationErrorMessage(failure, DELETE_PAYEE_FAILED));
    } finally {
      setDeletingId(null);
    }
  };

  const deleteRunning = deletingId !== null;

  return (
    <section data-view="payees" className="mx-auto flex w-full max-w-[72rem] flex-col gap-5 p-6">
      <div className="flex flex-col gap-5 rounded-3xl border border-border bg-card p-6 shadow-sm">
        <h1 className="flex items-center gap-3 text-2xl font-semibold">
          <BookUserIcon className="size-7 text-primary" aria-hidden="true" />
          Payees Directory
        </h1>

        <form className="grid gap-2" onSubmit={add}>
          <Label htmlFor="payee-name">Payee name</Label>
          <div className="flex gap-2">
            <Input
              id="payee-name"
              placeholder="Enter company or person name"
              value={name}
              disabled={saving}
              onChange={(event) => setName(event.target.value)}
            />
            <Button type="submit" disabled={!canAddPayee(payees, name, saving)} isLoading={saving && editingId === null}>
              <UserPlusIcon />
              Save payee
            </Button>
          </div>
          <div className="grid gap-2 md:grid-cols-2">
            <Input
              id="payee-phone"
              aria-label="Phone"
              placeholder="Phone (optional)"
              value={phone}
              disabled={saving}
              onChange={(event) => setPhone(event.target.value)}
            />
            <Input
              id="payee-address"
              aria-label="Address"
              placeholder="Address (optional)"
              value={address}
              disabled={saving}
              onChange={(event) => setAddress(event.target.value)}
            />
          </div>
          <div className="min-h-5 text-sm">
            {duplicate ? (
              <p className="text-muted-foreground">{DUPLICATE_NOTE}</p>
            ) : error !== '' ? (
              <p role="alert" className="text-destructive">
                {error}
              </p>
            ) : null}
          </div>
        </form>

        {payees.length === 0 ? (
          <div className="rounded-2xl border border-dashed border-border p-8 text-center text-muted-foreground">No payees yet</div>
        ) : (
          <ul aria-label="Payees" className="flex flex-col gap-2">
            {payees.map((payee) => (
              <PayeeCard
                key={payee.id}
                payee={payee}
                editing={editingId === payee.id}
                editError={editingId === payee.id ? editError : ''}
                saving={saving}
                deleting={deletingId === payee.id}
                onStartEdit={() => {
                  setError('');
                  setEditError('');
                  setEditingId(payee.id);
                }}
                onCancelEdit={() => {
                  setEditError('');
                  setEditingId(null);
                }}
                onSaveEdit={(input) => saveEdit(payee.id, input)}
                onDelete={() => {
                  setChosen(payee);
                  setConfirming(true);
                }}
              />
            ))}
          </ul>
        )}
      </div>

      <ConfirmDialog
        open={confirming}
        onOpenChange={(open) => {
          setConfirming(open);
          if (!open) setChosen(null);
        }}
        title="Delete payee?"
        description={
          chosen
            ? `This will remove ${chosen.name} from your saved payee list.`
            : 'This will remove the selected payee from your saved payee list.'
        }
        actionLabel="Delete"
        destructive
        busy={deleteRunning}
        actionDisabled={chosen === null}
        onConfirm={() => void remove()}
      />
    </section>
  );
}
