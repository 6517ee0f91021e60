// The typed texts of a cheque (payee, crossing, memo) that would print past
// their boxes, for the note under each field. The engine's plan decides, as
// it does for the print; answers are kept by the texts planned, so a job of
// 500 cheques with one memo plans that memo once and a row keeps its answer.

import { useMemo } from 'react';
import {
  isFieldSuppressed,
  textsPastTheirBoxes,
  type JobCheque,
  type PlanTemplate,
  type PrintableFieldVisibility,
  type PrintedText,
} from '@/engine';
import { useChequeFontLoaded } from '@/engine/useChequeFontLoaded';

export type TypedText = Extract<PrintedText, 'payee' | 'crossing' | 'memo'>;
const TYPED: readonly PrintedText[] = ['payee', 'crossing', 'memo'];
const SWITCH_KEYS = ['payee', 'payee_line_2', 'crossing', 'memo'] as const;

export type TypedTexts = Pick<JobCheque, 'payee' | 'crossing' | 'memo'>;
export type PastBoxPlanner = (texts: TypedTexts, switches?: PrintableFieldVisibility | null) => ReadonlySet<TypedText>;

const NONE: ReadonlySet<TypedText> = new Set();

/** A planner for one template; its answers are the same set objects for the same texts. */
export function pastBoxPlanner(template: PlanTemplate): PastBoxPlanner {
  const known = new Map<string, ReadonlySet<TypedText>>();
  return ({ payee, crossing, memo }, switches) => {
    const off = SWITCH_KEYS.map((key) => (isFieldSuppressed(switches, key) ? '0' : '1')).join('');
    const key = JSON.stringify([payee, crossing, memo, off]);
    let answer = known.get(key);
    if (!answer) {
      // Only these three texts are planned: the others take no part in their boxes.
      const cheque: JobCheque = { id: '', number: 0, date: '', amount: '', amountWordsLine1: '', amountWordsLine2: '', payee, crossing, memo };
      const past = textsPastTheirBoxes(template, cheque, switches).filter((text): text is TypedText => TYPED.includes(text));
      answer = past.length === 0 ? NONE : new Set(past);
      known.set(key, answer);
    }
    return answer;
  };
}

/** The planner for a template, planned again once the cheque font has loaded (a fallback face measures otherwise). */
export function usePastBoxPlanner(template: PlanTemplate, texts: readonly string[]): PastBoxPlanner {
  const distinct = useMemo(() => [...new Set(texts)], [texts]);
  const fontLoads = useChequeFontLoaded(distinct);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(() => pastBoxPlanner(template), [template, fontLoads]);
}
