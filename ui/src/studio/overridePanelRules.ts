// The override editor's side panel: which cards it shows, which fields each
// card acts on, and the edits a card makes to the field list. A card of a
// two-line field (payee, amount in words) acts on both lines at once.

import { dateFormatOptions, fieldFontSizePt, type TemplateField } from '@/engine';

export const OVERRIDE_FONT_MIN_PT = 8;
export const OVERRIDE_FONT_MAX_PT = 36;

export const caseOptions = [
  { value: 'upper', text: 'AA', label: 'Uppercase' },
  { value: 'lower', text: 'aa', label: 'Lowercase' },
  { value: 'capitalize', text: 'Aa', label: 'First letter of each word' },
] as const;

export type OverrideCaseMode = (typeof caseOptions)[number]['value'];

export interface PanelCard {
  /** The card's own field: its size and case are shown. */
  key: string;
  title: string;
  /** Every field a change on the card applies to. */
  keys: string[];
}

/** The second lines have no card of their own. */
const FOLLOWERS: Record<string, { title: string; second: string }> = {
  payee: { title: 'Payee', second: 'payee_line_2' },
  amount_words_line_1: { title: 'Amount in words', second: 'amount_words_line_2' },
};
const SECOND_LINES = new Set(Object.values(FOLLOWERS).map((follower) => follower.second));

export function panelCards(fields: readonly TemplateField[]): PanelCard[] {
  return fields
    .filter((field) => !SECOND_LINES.has(field.key))
    .map((field) => {
      const follower = FOLLOWERS[field.key];
      return follower
        ? { key: field.key, title: follower.title, keys: [field.key, follower.second] }
        : { key: field.key, title: field.label, keys: [field.key] };
    });
}

/** A size change from "-" or "+": one point, kept within 8–36 (a size outside is brought in by the first press). */
export function steppedFontSize(points: number, step: 1 | -1): number {
  return Math.min(Math.max(points + step, OVERRIDE_FONT_MIN_PT), OVERRIDE_FONT_MAX_PT);
}

function updateKeys(fields: readonly TemplateField[], keys: readonly string[], change: Partial<TemplateField>): TemplateField[] {
  return fields.map((field) => (keys.includes(field.key) ? { ...field, ...change } : field));
}

/** On when every field of the card is visible. */
export function cardVisible(fields: readonly TemplateField[], card: PanelCard): boolean {
  return card.keys.every((key) => fields.find((field) => field.key === key)?.visible !== false);
}

export function setVisible(fields: readonly TemplateField[], keys: readonly string[], visible: boolean): TemplateField[] {
  return updateKeys(fields, keys, { visible });
}

/** The card's field size, then that size ± 1 on every field of the card, which from now on carries its own size. */
export function stepCardFontSize(
  fields: readonly TemplateField[],
  card: PanelCard,
  defaultFontSize: number,
  step: 1 | -1,
): TemplateField[] {
  const own = fields.find((field) => field.key === card.key);
  return updateKeys(fields, card.keys, { fontSize: steppedFontSize(fieldFontSizePt(own, defaultFontSize), step) });
}

/** Pressing the pressed option again changes nothing: a case can be changed here, not cleared. */
export function setCaseMode(fields: readonly TemplateField[], card: PanelCard, caseMode: string | undefined): TemplateField[] {
  if (!caseOptions.some((option) => option.value === caseMode)) return [...fields];
  return updateKeys(fields, card.keys, { caseMode });
}

/** A value outside the date formats is ignored. */
export function setDateFormat(fields: readonly TemplateField[], dateFormat: string): TemplateField[] {
  if (!dateFormatOptions.some((option) => option.value === dateFormat)) return [...fields];
  return updateKeys(fields, ['date'], { dateFormat });
}

/** What the date card's select shows. */
export function shownDateFormat(fields: readonly TemplateField[]): string {
  const value = fields.find((field) => field.key === 'date')?.dateFormat;
  return typeof value === 'string' && value !== '' ? value : 'dd/mm/yyyy';
}
