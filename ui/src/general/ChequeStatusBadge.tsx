import type { GeneralChequeStatus } from '@/data';
import { Badge, cn } from '@/kit';
import { chequeStatusStyles } from './chequeStatus';

export function ChequeStatusBadge({ status, className }: { status: GeneralChequeStatus; className?: string }) {
  return (
    <Badge variant="outline" data-status={status} className={cn(chequeStatusStyles[status].badge, className)}>
      {status}
    </Badge>
  );
}
