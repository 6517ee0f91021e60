import { CheckIcon } from 'lucide-react';
import type { ChequeTemplate } from '@/data';
import { templateSizeLabel, type TemplateCardLayout } from '@/marks/templateSize';
import { cn } from '@/kit';

export interface ChequebookTemplateCardProps {
  template: ChequeTemplate;
  /** Its place in the common scale of the templates it is shown with. */
  layout: TemplateCardLayout;
  isSelected: boolean;
  onSelect: () => void;
}

/** One of the chosen bank's templates in the chequebook editor. */
export function ChequebookTemplateCard({ template, layout, isSelected, onSelect }: ChequebookTemplateCardProps) {
  const width = `min(${layout.widthPx}px, 100%)`;
  return (
    <li data-slot="chequebook-template-card" className="relative" style={{ width, flexBasis: width }}>
      <button
        type="button"
        aria-pressed={isSelected}
        aria-label={template.name}
        onClick={onSelect}
        className={cn(
          'flex w-full flex-col overflow-hidden rounded-3xl border-2 bg-card text-left shadow-sm transition focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:outline-none',
          isSelected ? 'border-primary ring-2 ring-primary/40' : 'border-transparent hover:border-border',
        )}
      >
        <span className="relative block w-full bg-muted" style={{ aspectRatio: layout.aspectRatio || undefined }}>
          {template.imageUrl ? <img src={template.imageUrl} alt="" className="size-full object-fill" /> : null}
          {isSelected ? (
            <span className="absolute top-2 right-2 flex size-7 items-center justify-center rounded-full bg-primary text-primary-foreground shadow">
              <CheckIcon className="size-4" aria-hidden="true" />
            </span>
          ) : null}
        </span>
        <span className="grid gap-1 px-3 py-2.5">
          <span className="line-clamp-2 text-sm font-medium">{template.name}</span>
          <span className="text-xs tracking-wide text-muted-foreground uppercase">{templateSizeLabel(template)}</span>
        </span>
      </button>
      {template.source === 'user' ? (
        <span className="pointer-events-none absolute top-2 left-2 rounded-full bg-amber-400 px-2 py-0.5 text-xs font-semibold text-amber-950">Custom</span>
      ) : null}
    </li>
  );
}
