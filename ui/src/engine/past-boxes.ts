// A text that the fitting cannot get into its box even at half its size runs
// past the box on paper, over whatever the bank printed beside it (the
// signature line, the code line). It is said at the field while it is typed
// and such a cheque is refused before the print dialog opens; the text stays
// as typed, so the user shortens it or widens the box.

import { planChequeFields, type PlannedField, type PlanTemplate } from './field-plan';
import { measureTextInk, type InkMeasurer } from './ink';
import { measureTextWidth, type TextMeasurer } from './measure';
import { chequesSubject } from './refused-cheques';
import type { JobCheque, PrintableFieldVisibility } from './types';

/** What a field says under it when its text would print past its box. */
export const PAST_BOX_NOTE = 'Too long for its box: it would print past it on paper.';

/**
 * Whether a planned text still runs past its text box at the smallest size
 * the fitting allows (half its size). Above that size the fitting has made it
 * fit: measured again there it may come out a fraction of a pixel wider, as
 * WebKitGTK's advances do, which stays inside the box's margin.
 */
export function runsPastItsBox(planned: PlannedField): boolean {
  if (planned.text.trim() === '') return false;
  const atFloor = planned.drawnFontSizePx <= planned.textBox.fontSize / 2 + 1e-9;
  return atFloor && planned.textWidth > planned.textBox.width;
}

/** Whether a crossing's bars, moved out to clear its letters, lie outside its box: the box is too short for the text. */
export function barsOutsideItsBox(planned: PlannedField): boolean {
  const bars = planned.bars;
  if (!bars) return false;
  return bars.top < -1e-6 || bars.bottomTop + bars.thickness > planned.box.height + 1e-6;
}

/** The texts of a cheque by name, as a user knows them; each name stands for the fields it prints in. */
export const PRINTED_TEXTS = ['payee', 'amount in words', 'amount', 'date', 'crossing', 'memo'] as const;
export type PrintedText = (typeof PRINTED_TEXTS)[number];

const TEXT_OF_FIELD: Readonly<Record<string, PrintedText>> = {
  payee: 'payee',
  payee_line_2: 'payee',
  amount_words_line_1: 'amount in words',
  amount_words_line_2: 'amount in words',
  amount_numbers: 'amount',
  date: 'date',
  crossing: 'crossing',
  memo: 'memo',
};

export interface PastBoxMeasurers {
  measureText?: TextMeasurer;
  measureInk?: InkMeasurer;
}

/** The texts of one cheque that would print past their boxes, in `PRINTED_TEXTS` order; switched-off fields print nothing. */
export function textsPastTheirBoxes(
  template: PlanTemplate,
  cheque: JobCheque,
  switches?: PrintableFieldVisibility | null,
  { measureText = measureTextWidth, measureInk = measureTextInk }: PastBoxMeasurers = {},
): PrintedText[] {
  const past = new Set<PrintedText>();
  for (const planned of planChequeFields(template, cheque, switches, measureText, measureInk)) {
    const name = TEXT_OF_FIELD[planned.key];
    if (name && runsPastItsBox(planned)) past.add(name);
  }
  return PRINTED_TEXTS.filter((name) => past.has(name));
}

export interface ChequePastBoxes {
  cheque: JobCheque;
  texts: PrintedText[];
}

/** The cheques of a print with a text that would print past its box. */
export function chequesPastTheirBoxes(
  template: PlanTemplate,
  cheques: readonly JobCheque[],
  switchesOf: (cheque: JobCheque) => PrintableFieldVisibility | null | undefined = () => undefined,
  measurers: PastBoxMeasurers = {},
): ChequePastBoxes[] {
  const refused: ChequePastBoxes[] = [];
  for (const cheque of cheques) {
    const texts = textsPastTheirBoxes(template, cheque, switchesOf(cheque), measurers);
    if (texts.length > 0) refused.push({ cheque, texts });
  }
  return refused;
}

function nameList(names: readonly string[]): string {
  if (names.length === 1) return names[0]!;
  return `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`;
}

/**
 * Why these cheques are not printed, one sentence per set of texts (cheques
 * with the same texts past their boxes share one). `subject` names a lone
 * cheque ("This cheque" on a screen of one).
 */
export function pastBoxesMessage(refused: readonly ChequePastBoxes[], subject?: string): string {
  const groups = new Map<string, { texts: PrintedText[]; numbers: number[] }>();
  for (const { cheque, texts } of refused) {
    const key = texts.join('|');
    const group = groups.get(key) ?? { texts, numbers: [] };
    group.numbers.push(cheque.number);
    groups.set(key, group);
  }
  return [...groups.values()]
    .map(({ texts, numbers }) => {
      const who = chequesSubject(numbers, subject);
      const whose = numbers.length === 1 ? 'its' : 'their';
      const what = nameList(texts);
      return texts.length === 1
        ? `${who} cannot be printed: ${whose} ${what} is too long for its box and would print past it on paper.`
        : `${who} cannot be printed: ${whose} ${what} are too long for their boxes and would print past them on paper.`;
    })
    .join(' ');
}
