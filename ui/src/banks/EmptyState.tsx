import { PlusIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button, Card, CardContent, cn } from '@/kit';

export interface EmptyStateProps {
  text: string;
  hint?: ReactNode;
  /** The next step, as the screen's filled button; none where there is nothing to add here. */
  action?: { label: string; onClick: () => void };
  className?: string;
}

/** Nothing to show yet, and the one step that leads on from here. */
export function EmptyState({ text, hint, action, className }: EmptyStateProps) {
  return (
    <Card className={cn(className)}>
      <CardContent className="flex flex-col items-center gap-4 py-6 text-center">
        <p className="text-base font-medium">{text}</p>
        {hint ? <p className="max-w-md text-sm text-muted-foreground">{hint}</p> : null}
        {action ? (
          <Button size="lg" onClick={action.onClick}>
            <PlusIcon aria-hidden="true" />
            {action.label}
          </Button>
        ) : null}
      </CardContent>
    </Card>
  );
}
