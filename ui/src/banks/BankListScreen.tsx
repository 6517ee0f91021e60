import { useQuery } from '@tanstack/react-query';
import { PlusIcon } from 'lucide-react';
import { useState } from 'react';
import { LoadingScreen } from '@/kit/loading-screen';
import { accountRequiresSafetyPassword, bankQueries, mutationErrorMessage, useDeleteBankMutation, type Bank } from '@/data';
import { Button, Card, CardContent } from '@/kit';
import { BankEditorDialog } from './BankEditorDialog';
import { BankList } from './BankList';
import { administeredBanks, bankDeleteText } from './bankLists';
import { deleteUsesText } from './deleteUses';
import { EmptyState } from './EmptyState';
import { ErrorPanel } from './ErrorPanel';
import { SafetyPasswordDeleteDialog } from './SafetyPasswordDeleteDialog';
import { SelectBankDialog } from './SelectBankDialog';
import { useDeleteUses } from './useDeleteUses';
import { useSafetyPasswordDelete } from './useSafetyPasswordDelete';

export interface BankListScreenProps {
  onOpenBank: (bank: Bank) => void;
  /** A bank chosen in "Select bank": a new template under it. */
  onAddTemplate: (bank: Bank) => void;
}

export function BankListScreen({ onOpenBank, onAddTemplate }: BankListScreenProps) {
  const banks = useQuery(bankQueries.list());
  const [adding, setAdding] = useState(false);
  const [choosingBank, setChoosingBank] = useState(false);
  const [editing, setEditing] = useState<Bank | null>(null);
  const [requiresPassword] = useState(accountRequiresSafetyPassword);
  const deleteBank = useDeleteBankMutation();
  const removal = useSafetyPasswordDelete<Bank>({
    // The host asks only when the bank still has templates.
    asksForPassword: (bank) => requiresPassword && (bank.templateCount ?? 0) > 0,
    remove: (bank, safetyPassword) => deleteBank.mutateAsync({ bankId: bank.id, safetyPassword }),
    failureText: 'Failed to delete bank.',
    keepInputAfterRefusal: false,
  });

  const uses = useDeleteUses(removal.target ? { bankId: removal.target.id } : null);

  if (banks.isPending) return <LoadingScreen title="Templates & Banks" />;

  const served = banks.data?.banks ?? [];
  const shown = administeredBanks(served);
  const noBanks = banks.isSuccess && served.length === 0;

  return (
    <section data-view="cheque-templates-banks" className="mx-auto flex w-full max-w-7xl flex-col gap-6 p-6">
      <Card size="sm">
        <CardContent className="flex flex-wrap items-center gap-3">
          <h1 className="mr-3 text-2xl font-semibold">Templates &amp; Banks</h1>
          {/* A first-time office has nothing: the next step to take is the filled button. */}
          <Button variant={noBanks ? 'default' : 'outline'} onClick={() => setAdding(true)}>
            <PlusIcon aria-hidden="true" />
            Add bank
          </Button>
          <Button variant={noBanks ? 'outline' : 'default'} disabled={noBanks} onClick={() => setChoosingBank(true)}>
            <PlusIcon aria-hidden="true" />
            Add cheque template
          </Button>
        </CardContent>
      </Card>
      {banks.isError ? <ErrorPanel message={mutationErrorMessage(banks.error, 'Failed to load banks.')} /> : null}
      <BankList banks={shown} onSelectBank={onOpenBank} onEditBank={setEditing} onDeleteBank={removal.ask} />
      {noBanks ? (
        <EmptyState
          text="No banks available yet. Add a bank to start saving cheque templates."
          action={{ label: 'Add bank', onClick: () => setAdding(true) }}
        />
      ) : null}
      <BankEditorDialog
        open={adding}
        onOpenChange={setAdding}
        bank={null}
        // The office's first bank leads straight on to its first template.
        onSaved={noBanks ? onOpenBank : undefined}
      />
      <BankEditorDialog
        open={editing !== null}
        onOpenChange={(open) => {
          if (!open) setEditing(null);
        }}
        bank={editing}
      />
      <SelectBankDialog open={choosingBank} onOpenChange={setChoosingBank} banks={served} onSelectBank={onAddTemplate} />
      <SafetyPasswordDeleteDialog
        state={removal}
        title="Delete bank?"
        description={bankDeleteText(removal.target)}
        uses={removal.target ? deleteUsesText(uses, 'bank') : undefined}
        usesPending={uses.status === 'counting'}
      />
    </section>
  );
}
