import { PlusIcon } from 'lucide-react';
import { useState } from 'react';
import { toast } from 'sonner';
import {
  useCreateChequebookMutation,
  useDeleteChequebookMutation,
  useUpdateChequebookMutation,
  type Bank,
  type Chequebook,
} from '@/data';
import { LoadingScreen } from '@/kit/loading-screen';
import { Button } from '@/kit';
import { ChequebookCard } from './ChequebookCard';
import { ChequebookEditor } from './ChequebookEditor';
import { useChequebooks } from './useChequebooks';

export const SAVE_CHEQUEBOOK_FAILED = 'Failed to save chequebook.';
export const REMOVE_CHEQUEBOOK_FAILED = 'Failed to remove chequebook.';

type Step = { kind: 'list' } | { kind: 'add' } | { kind: 'edit'; chequebook: Chequebook };

/** The account's chequebooks as picture cards; with none yet, the form to create the first one. */
export function ChequebooksScreen({
  onOpenChequebook,
  onAddTemplate,
}: {
  onOpenChequebook: (chequebook: Chequebook) => void;
  onAddTemplate?: (bank: Bank) => void;
}) {
  const [step, setStep] = useState<Step>({ kind: 'list' });
  const list = useChequebooks();
  const backToList = () => setStep({ kind: 'list' });
  const onError = () => void toast.error(SAVE_CHEQUEBOOK_FAILED);
  const create = useCreateChequebookMutation({ onSuccess: backToList, onError });
  const update = useUpdateChequebookMutation({ onSuccess: backToList, onError });
  const remove = useDeleteChequebookMutation({ onError: () => void toast.error(REMOVE_CHEQUEBOOK_FAILED) });

  if (step.kind !== 'list' || (list.known && list.chequebooks.length === 0) || (!list.known && list.error)) {
    const editing = step.kind === 'edit' ? step.chequebook : undefined;
    const first = step.kind === 'list';
    return (
      <div data-view="your-chequebooks">
        <ChequebookEditor
          key={editing?.id ?? step.kind}
          mode={editing ? 'edit' : 'create'}
          initialChequebook={editing}
          isSaving={create.isPending || update.isPending}
          showBackActions={!first}
          onCreate={(chequebook) => create.mutate(chequebook)}
          onUpdate={(chequebook) => update.mutate(chequebook)}
          onBack={backToList}
          onAddTemplate={onAddTemplate}
        />
      </div>
    );
  }

  if (!list.known) {
    return (
      <div data-view="your-chequebooks">
        <LoadingScreen title="Your Chequebooks" />
      </div>
    );
  }

  return (
    <section data-view="your-chequebooks" className="mx-auto flex w-full max-w-6xl flex-col gap-5 p-6">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-semibold">Choose your chequebook to print cheque</h1>
        <Button onClick={() => setStep({ kind: 'add' })}>
          <PlusIcon />
          Add chequebook
        </Button>
      </div>
      {list.error ? (
        <div role="alert" className="rounded-2xl border border-destructive/30 bg-destructive/10 p-4 text-sm text-destructive">
          {list.error.message}
        </div>
      ) : null}
      <div className="grid gap-5 md:grid-cols-2 xl:grid-cols-3">
        {list.chequebooks.map(({ chequebook, state }) => (
          <ChequebookCard
            key={String(chequebook.id)}
            chequebook={chequebook}
            state={state}
            isDeleting={remove.isPending}
            onOpen={() => onOpenChequebook(chequebook)}
            onEdit={() => setStep({ kind: 'edit', chequebook })}
            onRemove={() => {
              if (typeof chequebook.id === 'string') remove.mutate(chequebook.id);
            }}
          />
        ))}
      </div>
    </section>
  );
}
