import { PencilIcon, Trash2Icon } from 'lucide-react';
import type { ChequeTemplate } from '@/data';
import { Button } from '@/kit';
import { chequeSizeLabel } from '@/marks/templateSize';

export interface TemplateListProps {
  title?: string;
  templates: ChequeTemplate[];
  onEditTemplate: (template: ChequeTemplate) => void;
  onDeleteTemplate: (template: ChequeTemplate) => void;
}

export function TemplateList({ title, templates, onEditTemplate, onDeleteTemplate }: TemplateListProps) {
  return (
    <div className="grid gap-3">
      {title ? <h2 className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">{title}</h2> : null}
      {templates.length === 0 ? (
        <p className="text-sm text-muted-foreground">No cheque templates.</p>
      ) : (
        <ul className="grid gap-4 md:grid-cols-3" aria-label="Cheque templates">
          {templates.map((template) => (
            <li
              key={`${String(template.source)}:${template.id}`}
              className="flex flex-col gap-3 rounded-3xl bg-card p-3 shadow-surface-md"
            >
              <div className="aspect-[2.35] w-full overflow-hidden rounded-2xl bg-muted">
                {template.imageUrl ? (
                  <img src={template.imageUrl} alt={template.name} className="size-full object-fill" />
                ) : null}
              </div>
              <div className="grid gap-0.5">
                <span className="line-clamp-2 text-sm font-medium">{template.name}</span>
                <span className="text-xs text-muted-foreground">{chequeSizeLabel(template)}</span>
              </div>
              {template.source === 'user' ? (
                <div className="grid gap-2">
                  <Button variant="outline" className="w-full" onClick={() => onEditTemplate(template)}>
                    <PencilIcon aria-hidden="true" />
                    Edit template
                  </Button>
                  <Button variant="destructive" className="w-full" onClick={() => onDeleteTemplate(template)}>
                    <Trash2Icon aria-hidden="true" />
                    Delete template
                  </Button>
                </div>
              ) : null}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
