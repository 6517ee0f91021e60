import { useQuery } from '@tanstack/react-query';
import { ArrowLeftIcon } from 'lucide-react';
import { useMemo, useState } from 'react';
import { LoadingScreen } from '@/kit/loading-screen';
import { chequeTemplateQueries, mutationErrorMessage, type Bank, type ChequeTemplate } from '@/data';
import { Button, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/kit';
import { BankMark } from '@/marks/BankMark';
import { EmptyState } from './EmptyState';
import { ErrorPanel } from './ErrorPanel';
import { TemplateCard } from './TemplateCard';
import { scaleTemplateCards } from '@/marks/templateSize';
import { isTemplateSort, sortTemplates, templateSortOptions, type TemplateSort } from './templateSort';

export interface TemplatePickerProps {
  bank: Bank;
  onSelectTemplate: (template: ChequeTemplate) => void;
  onBack: () => void;
  /** Where a bank without templates leads: to making its first one. */
  onAddTemplate?: (bank: Bank) => void;
}

export function TemplatePicker({ bank, onSelectTemplate, onBack, onAddTemplate }: TemplatePickerProps) {
  const templates = useQuery(chequeTemplateQueries.list(bank.id));
  const [sort, setSort] = useState<TemplateSort>('default');
  const sorted = useMemo(() => sortTemplates(templates.data?.templates ?? [], sort), [templates.data, sort]);
  const layouts = useMemo(() => scaleTemplateCards(sorted), [sorted]);

  if (templates.isPending) return <LoadingScreen title="Cheque Templates" />;

  return (
    <section data-view="create-cheque-job" className="relative mx-auto flex w-full max-w-7xl flex-col gap-6 p-6">
      <BankMark bank={bank} />
      <header className="relative flex flex-wrap items-center gap-3">
        <Button variant="outline" onClick={onBack}>
          <ArrowLeftIcon aria-hidden="true" />
          Banks
        </Button>
        <h1 className="mr-3 text-2xl font-semibold">{bank.name}</h1>
        <Select value={sort} onValueChange={(value) => isTemplateSort(value) && setSort(value)}>
          <SelectTrigger aria-label="Sort templates" className="min-w-44">
            <SelectValue placeholder="Sort templates" />
          </SelectTrigger>
          <SelectContent>
            {templateSortOptions.map((option) => (
              <SelectItem key={option.value} value={option.value}>
                {option.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </header>
      {templates.isError ? (
        <ErrorPanel message={mutationErrorMessage(templates.error, 'Failed to load cheque templates.')} />
      ) : null}
      <ul className="relative flex flex-wrap items-start gap-5" aria-label="Cheque templates">
        {sorted.map((template, index) => (
          <TemplateCard
            key={`${String(template.source)}:${template.id}`}
            template={template}
            layout={layouts[index]}
            onSelect={onSelectTemplate}
          />
        ))}
      </ul>
      {templates.isSuccess && sorted.length === 0 ? (
        <EmptyState
          className="relative"
          text="No cheque templates found for this bank."
          action={onAddTemplate ? { label: 'Add cheque template', onClick: () => onAddTemplate(bank) } : undefined}
        />
      ) : null}
    </section>
  );
}
