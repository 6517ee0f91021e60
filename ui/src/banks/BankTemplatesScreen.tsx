import { useQuery } from '@tanstack/react-query';
import { ArrowLeftIcon, PlusIcon } from 'lucide-react';
import { useState } from 'react';
import { LoadingScreen } from '@/kit/loading-screen';
import {
  accountRequiresSafetyPassword,
  chequeTemplateQueries,
  mutationErrorMessage,
  useDeleteChequeTemplateMutation,
  type Bank,
  type ChequeTemplate,
} from '@/data';
import { Button, Card, CardContent } from '@/kit';
import { EmptyState } from './EmptyState';
import { ErrorPanel } from './ErrorPanel';
import { SafetyPasswordDeleteDialog } from './SafetyPasswordDeleteDialog';
import { deleteUsesText } from './deleteUses';
import { TemplateList } from './TemplateList';
import { useDeleteUses } from './useDeleteUses';
import { useSafetyPasswordDelete } from './useSafetyPasswordDelete';

export interface BankTemplatesScreenProps {
  bank: Bank;
  onCreateTemplate: (bank: Bank) => void;
  onEditTemplate: (bank: Bank, template: ChequeTemplate) => void;
  onBack: () => void;
}

function templateDeleteText(template: ChequeTemplate | null): string {
  return template
    ? `This will remove ${template.name} from your template list.`
    : 'This will remove the selected template from your template list.';
}

/** One bank's templates of the account's own (catalog templates are not changed here). */
export function BankTemplatesScreen({ bank, onCreateTemplate, onEditTemplate, onBack }: BankTemplatesScreenProps) {
  const templates = useQuery(chequeTemplateQueries.list(bank.id));
  // Read once: the input, once shown, stays while this screen does.
  const [requiresPassword] = useState(accountRequiresSafetyPassword);
  const deleteTemplate = useDeleteChequeTemplateMutation();
  const removal = useSafetyPasswordDelete<ChequeTemplate>({
    asksForPassword: () => requiresPassword,
    remove: (template, safetyPassword) =>
      deleteTemplate.mutateAsync({ templateId: template.id, bankId: bank.id, safetyPassword }),
    failureText: 'Failed to delete template.',
    keepInputAfterRefusal: true,
  });

  const uses = useDeleteUses(removal.target ? { bankId: bank.id, templateId: removal.target.id } : null);

  if (templates.isPending) return <LoadingScreen title="Cheque Templates" />;

  const own = (templates.data?.templates ?? []).filter((template) => template.source === 'user');
  const empty = templates.isSuccess && own.length === 0;

  return (
    <section data-view="cheque-templates-banks" className="mx-auto flex w-full max-w-7xl flex-col gap-6 p-6">
      <Card size="sm">
        <CardContent className="flex flex-wrap items-center gap-3">
          <Button variant="outline" onClick={onBack}>
            <ArrowLeftIcon aria-hidden="true" />
            Banks
          </Button>
          <h1 className="mr-3 text-2xl font-semibold">{bank.name}</h1>
          <Button onClick={() => onCreateTemplate(bank)}>
            <PlusIcon aria-hidden="true" />
            Add template
          </Button>
        </CardContent>
      </Card>
      {templates.isError ? (
        <ErrorPanel message={mutationErrorMessage(templates.error, 'Failed to load cheque templates.')} />
      ) : null}
      {empty ? (
        // A bank without templates of the user's: making the first one is the way on.
        <EmptyState text="No cheque templates." action={{ label: 'Add template', onClick: () => onCreateTemplate(bank) }} />
      ) : (
        <TemplateList templates={own} onEditTemplate={(template) => onEditTemplate(bank, template)} onDeleteTemplate={removal.ask} />
      )}
      <SafetyPasswordDeleteDialog
        state={removal}
        title="Delete template?"
        description={templateDeleteText(removal.target)}
        uses={removal.target ? deleteUsesText(uses, 'template') : undefined}
        usesPending={uses.status === 'counting'}
      />
    </section>
  );
}
