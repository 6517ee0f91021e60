// An opener of the override editor as the cheque job page will be one: the
// office's first bank and its first template, the effective template's
// layout shown, and the editor created only while it is open.

import '@/kit/theme.css';
import { QueryClientProvider, useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { bankQueries, chequeTemplateQueries, createQueryClient, mutationErrorMessage, type Bank, type ChequeTemplate } from '@/data';
import { Button } from '@/kit';
import { TemplateOverrideEditor } from '@/studio/TemplateOverrideEditor';
import { useTemplateOverride } from '@/studio/useTemplateOverride';

const client = createQueryClient();

function Opener({ bank, template }: { bank: Bank; template: ChequeTemplate }) {
  const [open, setOpen] = useState(false);
  const [failure, setFailure] = useState('');
  const { effectiveTemplate, override, apply, reset } = useTemplateOverride(template, { bankId: bank.id });
  const memo = effectiveTemplate.fields.find((field) => field.key === 'memo');
  const report = (write: Promise<void>) => write.catch((error: unknown) => setFailure(mutationErrorMessage(error, 'Failed.')));
  return (
    <main className="grid gap-4 p-6">
      <h1 className="text-xl font-semibold">{template.name}</h1>
      <dl className="grid grid-cols-[10rem_1fr] gap-1 text-sm">
        <dt>Override</dt>
        <dd data-testid="override">{override ? 'stored' : 'none'}</dd>
        <dt>Font size</dt>
        <dd data-testid="font-size">{effectiveTemplate.fontSize}</dd>
        <dt>Memo x</dt>
        <dd data-testid="memo-x">{memo ? memo.x.toFixed(3) : '-'}</dd>
      </dl>
      {failure ? <p role="alert">{failure}</p> : null}
      <Button className="w-fit" onClick={() => setOpen(true)}>
        Edit cheque template
      </Button>
      {open ? (
        <TemplateOverrideEditor
          open={open}
          onOpenChange={setOpen}
          template={effectiveTemplate}
          onApply={(edited) => void report(apply(edited))}
          onReset={() => void report(reset())}
        />
      ) : null}
    </main>
  );
}

function FirstTemplate() {
  const banks = useQuery(bankQueries.list());
  const bank = banks.data?.banks[0];
  const templates = useQuery(chequeTemplateQueries.list(bank?.id ?? ''));
  const template = templates.data?.templates[0];
  if (!bank || !template) return <p>Loading</p>;
  return <Opener bank={bank} template={template} />;
}

createRoot(document.getElementById('root')!).render(
  <QueryClientProvider client={client}>
    <FirstTemplate />
  </QueryClientProvider>,
);
