import type { LucideIcon } from 'lucide-react';
import { BookUserIcon, FolderCheckIcon, FolderClockIcon, LandmarkIcon, ReceiptIcon, SquareChevronRightIcon } from 'lucide-react';
import type { AppType } from '@/data';
import type { ViewId } from './navigation';

export interface NavItem {
  label: string;
  view: ViewId;
  icon: LucideIcon;
  /** Absent: shown for every app type. */
  appTypes?: readonly AppType[];
}

export const navItems: readonly NavItem[] = [
  { label: 'Print Cheques', view: 'your-chequebooks', icon: SquareChevronRightIcon, appTypes: ['GENERAL'] },
  { label: 'Print Cheques', view: 'create-cheque-job', icon: SquareChevronRightIcon, appTypes: ['REAL_ESTATE'] },
  { label: 'Templates & Banks', view: 'cheque-templates-banks', icon: LandmarkIcon },
  { label: 'Cheques Directory', view: 'saved-general-cheques', icon: FolderClockIcon, appTypes: ['GENERAL'] },
  {
    label: 'Cheques Reconciliation',
    view: 'saved-general-cheques-reconciliation',
    // Its own sign beside the directory's, so the two entries tell apart in the closed rail.
    icon: FolderCheckIcon,
    appTypes: ['GENERAL'],
  },
  { label: 'Saved Cheque Jobs', view: 'saved-cheque-jobs', icon: FolderClockIcon, appTypes: ['REAL_ESTATE'] },
  { label: 'Saved Payment Vouchers', view: 'payment-vouchers', icon: ReceiptIcon, appTypes: ['REAL_ESTATE'] },
  { label: 'Payees Directory', view: 'payees', icon: BookUserIcon },
];

export function navItemsForAppType(appType: AppType | string): NavItem[] {
  return navItems.filter((item) => !item.appTypes || item.appTypes.includes(appType as AppType));
}
