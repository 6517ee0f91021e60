import { CheckCircle2Icon, LoaderCircleIcon, PlusIcon, Trash2Icon, UndoIcon, UploadIcon } from 'lucide-react';
import { useEffect, useRef, useState, type ChangeEvent, type FormEvent } from 'react';
import { mutationErrorMessage, useCreateBankMutation, useUpdateBankMutation, type Bank } from '@/data';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
} from '@/kit';
import { useBankLogoDraft } from './useBankLogoDraft';

export interface BankEditorDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** None to add a bank, the bank to edit it. */
  bank: Bank | null;
  /** After a save, once the banks are fetched again. */
  onSaved?: (bank: Bank) => void;
}

function storedLogo(bank: Bank | null): string | null {
  return typeof bank?.logoUrl === 'string' && bank.logoUrl !== '' ? bank.logoUrl : null;
}

export function BankEditorDialog({ open, onOpenChange, bank, onSaved }: BankEditorDialogProps) {
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const logo = useBankLogoDraft();
  const chooser = useRef<HTMLInputElement>(null);
  // Read by a save that ends after the dialog was closed under it.
  const isOpen = useRef(open);
  isOpen.current = open;
  const create = useCreateBankMutation();
  const update = useUpdateBankMutation();

  const clearChooser = () => {
    if (chooser.current) chooser.current.value = '';
  };

  const bankKey = bank ? `${String(bank.source)}:${bank.id}` : '';
  const { reset } = logo;
  useEffect(() => {
    if (!open) return;
    setName(bank?.name ?? '');
    reset(storedLogo(bank));
    clearChooser();
    // Started afresh on opening and when another bank is given, not when
    // a refetched list hands in a new copy of the same bank.
  }, [open, bankKey, reset]);

  const busy = saving || logo.uploading;
  const canSave = name.trim() !== '' && !busy;

  const pickFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    if (!file) return;
    await logo.choose(file);
    clearChooser();
  };

  const close = (next: boolean) => {
    if (!next && !saving) {
      logo.discard();
      setName('');
    }
    onOpenChange(next);
  };

  const save = async (event?: FormEvent) => {
    event?.preventDefault();
    if (!canSave) return;
    setSaving(true);
    logo.setError('');
    const body = { name, logoUrl: logo.logoUrl, logoKey: logo.freshKey };
    try {
      const saved = bank ? await update.mutateAsync({ ...body, id: bank.id }) : await create.mutateAsync(body);
      logo.keep();
      setName('');
      logo.reset(null);
      onOpenChange(false);
      onSaved?.(saved);
    } catch (failure) {
      if (isOpen.current) {
        logo.setError(mutationErrorMessage(failure, 'Failed to save bank.'));
      } else {
        // Closed while saving, and the save failed: nothing points at the
        // fresh upload, and the next opening starts without it.
        logo.discard();
      }
    } finally {
      setSaving(false);
    }
  };

  const showingFresh = logo.freshKey !== null;

  return (
    <Dialog open={open} onOpenChange={close}>
      <DialogContent data-slot="bank-editor-dialog">
        <form className="grid gap-5" onSubmit={save}>
          <DialogHeader>
            <DialogTitle>{bank ? 'Edit bank' : 'Add bank'}</DialogTitle>
            <DialogDescription className="sr-only">The bank's name and logo.</DialogDescription>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor="bank-name">Bank name</Label>
            <Input
              id="bank-name"
              placeholder="Emirates NBD"
              value={name}
              disabled={saving}
              onChange={(event) => setName(event.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="bank-logo">Logo</Label>
            <input
              ref={chooser}
              id="bank-logo"
              type="file"
              accept="image/png,image/jpeg,image/webp"
              className="hidden"
              disabled={busy}
              onChange={(event) => void pickFile(event)}
            />
            <div className="flex flex-wrap gap-2">
              <Button type="button" variant="outline" disabled={busy} onClick={() => chooser.current?.click()}>
                {logo.uploading ? (
                  <LoaderCircleIcon aria-hidden="true" className="animate-spin" />
                ) : (
                  <UploadIcon aria-hidden="true" />
                )}
                {logo.logoUrl ? 'Replace logo' : 'Upload logo'}
              </Button>
              {logo.logoUrl && showingFresh ? (
                <Button
                  type="button"
                  variant="outline"
                  disabled={busy}
                  onClick={() => {
                    logo.undo(storedLogo(bank));
                    clearChooser();
                  }}
                >
                  <UndoIcon aria-hidden="true" />
                  Undo replace
                </Button>
              ) : null}
              {logo.logoUrl && !showingFresh ? (
                <Button
                  type="button"
                  variant="outline"
                  disabled={busy}
                  onClick={() => {
                    logo.remove();
                    clearChooser();
                  }}
                >
                  <Trash2Icon aria-hidden="true" />
                  Remove
                </Button>
              ) : null}
            </div>
            {logo.logoUrl ? (
              <div className="flex items-center gap-3">
                <img
                  src={logo.logoUrl}
                  alt="Bank logo preview"
                  className="size-16 rounded-xl border border-border bg-white object-contain p-1"
                />
                <span className="flex items-center gap-1.5 text-sm text-emerald-700">
                  <CheckCircle2Icon aria-hidden="true" className="size-4" />
                  Logo ready
                </span>
              </div>
            ) : (
              <p className="text-sm text-muted-foreground">PNG, JPEG, or WebP.</p>
            )}
          </div>
          {logo.error !== '' ? (
            <p role="alert" className="text-sm text-destructive">
              {logo.error}
            </p>
          ) : null}
          <DialogFooter>
            <Button type="submit" disabled={!canSave}>
              {saving ? <LoaderCircleIcon aria-hidden="true" className="animate-spin" /> : <PlusIcon aria-hidden="true" />}
              {bank ? 'Save changes' : 'Save bank'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
