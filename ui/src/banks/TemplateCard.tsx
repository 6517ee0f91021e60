import { ExpandIcon } from 'lucide-react';
import { useState } from 'react';
import type { ChequeTemplate } from '@/data';
import { Button, Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@/kit';
import { BankCardStar } from './BankCardStar';
import { templateSizeLabel, type TemplateCardLayout } from '@/marks/templateSize';

export interface TemplateCardProps {
  template: ChequeTemplate;
  layout: TemplateCardLayout;
  onSelect: (template: ChequeTemplate) => void;
}

/** One template at the list's common scale; never wider than its row. */
export function TemplateCard({ template, layout, onSelect }: TemplateCardProps) {
  const [fullScreen, setFullScreen] = useState(false);
  const width = `min(${layout.widthPx}px, 100%)`;
  const sizeLabel = templateSizeLabel(template);
  return (
    <li data-slot="template-card" className="relative" style={{ width, flexBasis: width }}>
      <button
        type="button"
        onClick={() => onSelect(template)}
        className="flex w-full flex-col overflow-hidden rounded-3xl bg-card text-left shadow-surface-md transition hover:-translate-y-0.5 hover:shadow-surface-xl focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:outline-none"
      >
        {/* The image spans the card's whole width, so cards compare at the list's one scale. */}
        <span className="block w-full bg-muted" style={{ aspectRatio: layout.aspectRatio || undefined }}>
          {template.imageUrl ? <img src={template.imageUrl} alt={template.name} className="size-full object-fill" /> : null}
        </span>
        <span className="grid gap-1 px-3 py-2.5">
          <span className="line-clamp-2 text-sm font-medium">{template.name}</span>
          <span className="text-xs tracking-wide text-muted-foreground uppercase">{sizeLabel}</span>
        </span>
      </button>
      {template.source === 'user' ? <BankCardStar label="Your template" /> : null}
      <Button
        variant="outline"
        size="icon-sm"
        className="absolute top-2 right-2 rounded-full bg-white/90"
        aria-label={`View ${template.name} full screen`}
        onClick={() => setFullScreen(true)}
      >
        <ExpandIcon aria-hidden="true" />
      </Button>
      <Dialog open={fullScreen} onOpenChange={setFullScreen}>
        <DialogContent className="max-h-[92vh] max-w-[min(96vw,1400px)]">
          <DialogHeader>
            <DialogTitle>{template.name}</DialogTitle>
            <DialogDescription>Cheque size: {sizeLabel}</DialogDescription>
          </DialogHeader>
          {template.imageUrl ? (
            <img src={template.imageUrl} alt={template.name} className="mx-auto max-h-[78vh] w-auto max-w-full object-contain" />
          ) : null}
        </DialogContent>
      </Dialog>
    </li>
  );
}
