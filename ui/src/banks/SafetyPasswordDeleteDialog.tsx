import { LoaderCircleIcon } from 'lucide-react';
import type { FormEvent } from 'react';
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  Input,
  Label,
} from '@/kit';
import type { SafetyPasswordDelete } from './useSafetyPasswordDelete';

export interface SafetyPasswordDeleteDialogProps<T> {
  state: SafetyPasswordDelete<T>;
  title: string;
  description: string;
  /** What uses the record and what becomes of it, said under the description. */
  uses?: string;
  /** Delete waits while the uses are still being counted. */
  usesPending?: boolean;
}

/** "Delete …?" with the safety password input when it is asked for; it cannot be closed while the delete runs. */
export function SafetyPasswordDeleteDialog<T>({ state, title, description, uses, usesPending = false }: SafetyPasswordDeleteDialogProps<T>) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (usesPending) return;
    void state.confirm();
  };
  return (
    <AlertDialog
      open={state.target !== null}
      onOpenChange={(open) => {
        if (!open) state.close();
      }}
    >
      <AlertDialogContent>
        <form className="grid gap-5" onSubmit={submit}>
          <AlertDialogHeader>
            <AlertDialogTitle>{title}</AlertDialogTitle>
            <AlertDialogDescription asChild>
              <div className="grid gap-2">
                <p>{description}</p>
                {uses ? <p data-slot="delete-uses">{uses}</p> : null}
              </div>
            </AlertDialogDescription>
          </AlertDialogHeader>
          {state.showPassword ? (
            <div className="grid gap-2">
              <Label htmlFor="delete-safety-password">Safety password</Label>
              <Input
                id="delete-safety-password"
                type="password"
                placeholder="Enter the license safety password"
                maxLength={128}
                autoComplete="current-password"
                value={state.password}
                disabled={state.pending}
                onChange={(event) => state.setPassword(event.target.value)}
              />
            </div>
          ) : null}
          {state.error !== '' ? (
            <p role="alert" className="text-sm text-destructive">
              {state.error}
            </p>
          ) : null}
          <AlertDialogFooter>
            <AlertDialogCancel type="button" disabled={state.pending}>
              Cancel
            </AlertDialogCancel>
            {/* A plain button: the primitive's action would close the dialog before the answer. */}
            <Button type="submit" variant="destructive" disabled={!state.canDelete || usesPending}>
              {state.pending ? <LoaderCircleIcon aria-hidden="true" className="animate-spin" /> : null}
              Delete
            </Button>
          </AlertDialogFooter>
        </form>
      </AlertDialogContent>
    </AlertDialog>
  );
}
