// The page on which a cheque template is created for a bank or edited.

import { useQuery } from '@tanstack/react-query';
import { ArrowLeftIcon } from 'lucide-react';
import { useMemo } from 'react';
import { LoadingScreen } from '@/kit/loading-screen';
import { bankQueries, mutationErrorMessage, type Bank, type ChequeTemplate } from '@/data';
import { Button, Card, CardContent } from '@/kit';
import { editedTemplate } from './editedTemplate';
import { TemplateWizard } from './TemplateWizard';

export interface TemplateEditorPageProps {
  bank: Bank;
  /** Absent to create a new template. */
  template?: ChequeTemplate | null;
  onBack: () => void;
}

export function TemplateEditorPage({ bank, template, onBack }: TemplateEditorPageProps) {
  const banks = useQuery(bankQueries.list());
  const editing = Boolean(template);
  const offered = useMemo(
    () => (banks.data?.banks ?? []).map(({ id, name, logoUrl }) => ({ id, name, logoUrl: logoUrl ?? null })),
    [banks.data],
  );
  const initialTemplate = useMemo(() => (template ? editedTemplate(template) : undefined), [template]);

  if (banks.isPending) return <LoadingScreen title={editing ? 'Edit Template' : 'Create Template'} />;

  return (
    <section data-view="template-editor" className="mx-auto flex w-full max-w-6xl flex-col gap-6 p-6">
      <Card>
        <CardContent className="flex items-center gap-4">
          <Button variant="outline" onClick={onBack}>
            <ArrowLeftIcon aria-hidden="true" />
            Back
          </Button>
          <div className="grid gap-0.5">
            <h1 className="text-xl font-semibold">{editing ? 'Edit cheque template' : 'Create cheque template'}</h1>
            <p className="text-sm text-muted-foreground">{bank.name}</p>
          </div>
        </CardContent>
      </Card>
      <TemplateWizard
        banks={offered}
        initialBankId={bank.id}
        initialError={banks.isError ? mutationErrorMessage(banks.error, 'Failed to load banks.') : null}
        mode={editing ? 'edit' : 'create'}
        initialTemplate={initialTemplate}
        // The save's own write already refreshed the banks and every template list.
        onSaved={onBack}
      />
    </section>
  );
}
