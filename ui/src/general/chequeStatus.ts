// The six states of a general cheque and the colours the registers give them.

import type { GeneralChequeStatus } from '@/data';

export const chequeStatuses: readonly GeneralChequeStatus[] = ['Issued', 'Received', 'Delivered', 'Honored', 'Dishonored', 'Canceled'];

/** A stored status as the page shows and handles it: anything unknown is "Issued". */
export function normaliseChequeStatus(status: unknown): GeneralChequeStatus {
  return chequeStatuses.includes(status as GeneralChequeStatus) ? (status as GeneralChequeStatus) : 'Issued';
}

export interface StatusStyle {
  /** The outline badge: 200 border, 100 background, 700 text. */
  badge: string;
  /** A reconciliation card: 300 border, 50 on the left through white. */
  card: string;
  /** The card's side panel: 50 at 75 %. */
  panel: string;
  /** The round icon mark: 100 background, 200 ring, 700 icon. */
  icon: string;
}

// Whole class names, so that the style sheet's scanner finds every one.
export const chequeStatusStyles: Record<GeneralChequeStatus, StatusStyle> = {
  Issued: {
    badge: 'border-slate-200 bg-slate-100 text-slate-700',
    card: 'border-slate-300 bg-gradient-to-r from-slate-50 via-white to-white',
    panel: 'bg-slate-50/75',
    icon: 'bg-slate-100 ring-slate-200 text-slate-700',
  },
  Received: {
    badge: 'border-sky-200 bg-sky-100 text-sky-700',
    card: 'border-sky-300 bg-gradient-to-r from-sky-50 via-white to-white',
    panel: 'bg-sky-50/75',
    icon: 'bg-sky-100 ring-sky-200 text-sky-700',
  },
  Delivered: {
    badge: 'border-violet-200 bg-violet-100 text-violet-700',
    card: 'border-violet-300 bg-gradient-to-r from-violet-50 via-white to-white',
    panel: 'bg-violet-50/75',
    icon: 'bg-violet-100 ring-violet-200 text-violet-700',
  },
  Honored: {
    badge: 'border-emerald-200 bg-emerald-100 text-emerald-700',
    card: 'border-emerald-300 bg-gradient-to-r from-emerald-50 via-white to-white',
    panel: 'bg-emerald-50/75',
    icon: 'bg-emerald-100 ring-emerald-200 text-emerald-700',
  },
  Dishonored: {
    badge: 'border-rose-200 bg-rose-100 text-rose-700',
    card: 'border-rose-300 bg-gradient-to-r from-rose-50 via-white to-white',
    panel: 'bg-rose-50/75',
    icon: 'bg-rose-100 ring-rose-200 text-rose-700',
  },
  Canceled: {
    badge: 'border-amber-200 bg-amber-100 text-amber-700',
    card: 'border-amber-300 bg-gradient-to-r from-amber-50 via-white to-white',
    panel: 'bg-amber-50/75',
    icon: 'bg-amber-100 ring-amber-200 text-amber-700',
  },
};
