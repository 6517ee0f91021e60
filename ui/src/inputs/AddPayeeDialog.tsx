import { useState, type FormEvent } from 'react';
import { collapseWhitespace, type Payee, type PayeeInput } from '@/data';
import { Button, Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle, Input, Label } from '@/kit';
import { PAYEE_NAME_IN_USE, payeeNamesMatch } from './payeeNames';

export const SAVE_PAYEE_FAILED = 'Failed to save payee.';

export interface AddPayeeDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  payees: readonly Pick<Payee, 'id' | 'name'>[];
  initialName?: string;
  /** True when saved, false when the server refused the name; a failure's message is for the user. */
  onSavePayee: (input: PayeeInput) => Promise<boolean>;
  onPayeeCreated: (name: string) => void;
}

/** Creates a payee without leaving the cheque flow. Mounted only while open, so each opening starts afresh. */
export function AddPayeeDialog({ open, onOpenChange, payees, initialName = '', onSavePayee, onPayeeCreated }: AddPayeeDialogProps) {
  const [name, setName] = useState(initialName);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const collapsed = collapseWhitespace(name);
  const exists = payees.some((payee) => payeeNamesMatch(collapsed, payee.name));

  const save = async (event?: FormEvent) => {
    event?.preventDefault();
    if (collapsed === '' || exists || saving) return;
    setSaving(true);
    setError('');
    try {
      if (await onSavePayee({ name: collapsed })) {
        onPayeeCreated(collapsed);
        onOpenChange(false);
      } else {
        setError(PAYEE_NAME_IN_USE);
      }
    } catch (failure) {
      setError(failure instanceof Error && failure.message !== '' ? failure.message : SAVE_PAYEE_FAILED);
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !saving && onOpenChange(next)}>
      <DialogContent className="max-w-[min(28rem,calc(100%-2rem))]">
        <form onSubmit={save} className="grid gap-4">
          <DialogHeader>
            <DialogTitle>Add payee</DialogTitle>
            <DialogDescription>Create a payee without leaving the current cheque flow.</DialogDescription>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor="dialog-payee-name">Payee name</Label>
            <Input
              id="dialog-payee-name"
              placeholder="Enter company or person name"
              value={name}
              disabled={saving}
              autoFocus
              onChange={(event) => setName(event.target.value)}
            />
            {exists ? (
              <p className="text-sm text-muted-foreground">This payee already exists in your saved list.</p>
            ) : error ? (
              <p role="alert" className="text-sm text-destructive">
                {error}
              </p>
            ) : null}
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" disabled={saving} onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={collapsed === '' || exists || saving} isLoading={saving}>
              Save payee
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
