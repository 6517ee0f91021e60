import { BadgeCheckIcon, CircleDashedIcon, CircleSlashIcon, HandCoinsIcon, HourglassIcon, ShieldAlertIcon, type LucideIcon } from 'lucide-react';
import type { GeneralChequeStatus } from '@/data';
import { cn } from '@/kit';
import { chequeStatusStyles } from './chequeStatus';

const icons: Record<GeneralChequeStatus, LucideIcon> = {
  Issued: CircleDashedIcon,
  Received: HourglassIcon,
  Delivered: HandCoinsIcon,
  Honored: BadgeCheckIcon,
  Dishonored: ShieldAlertIcon,
  Canceled: CircleSlashIcon,
};

/** A round 20 px mark of the status's colour around its icon. */
export function ChequeStatusIcon({ status }: { status: GeneralChequeStatus }) {
  const Icon = icons[status];
  return (
    <span aria-hidden="true" className={cn('inline-flex size-5 shrink-0 items-center justify-center rounded-full ring-1', chequeStatusStyles[status].icon)}>
      <Icon className="size-3" />
    </span>
  );
}
