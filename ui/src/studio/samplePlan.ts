// The template editors lay out their sample texts by the engine's field plan,
// so each box shows the line, size and place the printed cheque gives it, and
// says so when the print would shrink its text past reading.

import { planFieldTexts, type PlannedField, type PlanTemplate } from '@/engine/field-plan';
import { barsOutsideItsBox, runsPastItsBox } from '@/engine/past-boxes';
import type { TextMeasurer } from '@/engine/measure';
import type { InkMeasurer } from '@/engine/ink';
import { FONT_SIZE_MIN_PT } from './alignFieldsRules';

/** Below the smallest size the editors offer, a printed text is too small to read. */
export const READABLE_FONT_PT = FONT_SIZE_MIN_PT;

const POINTS_PER_PIXEL = 72 / 96;

export interface SamplePlanMeasurers {
  measureText?: TextMeasurer;
  measureInk?: InkMeasurer;
}

/** The sample texts (by field key, as composed: before the date format and letter case) laid out as the print lays them out. */
export function planSampleFields(
  template: PlanTemplate,
  texts: Readonly<Record<string, string>>,
  measurers: SamplePlanMeasurers = {},
): PlannedField[] {
  return planFieldTexts(template, texts, null, measurers);
}

/** What a box says about its text on paper: nothing while it reads well. */
export function fitWarning(planned: PlannedField): string | null {
  if (planned.text.trim() === '') return null;
  // The fitting shrinks once and never below half the size: what is still too wide there runs past the box.
  if (runsPastItsBox(planned)) return 'Too long for its box: runs past it on paper';
  // The bars move out to clear the letters, so a crossing box shorter than its text puts them outside it.
  if (barsOutsideItsBox(planned)) return 'Too short for its text: its bars would print outside it on paper';
  const points = planned.drawnFontSizePx * POINTS_PER_PIXEL;
  if (points < READABLE_FONT_PT - 1e-6) return `Shrinks to ${Math.floor(points * 10) / 10} pt on paper: too small to read`;
  return null;
}
