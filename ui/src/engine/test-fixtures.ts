// Shared fixtures of the engine's tests.
import type { ChequeTemplate, JobCheque, PrintPreferences, TemplateField } from './types';

/** Ten pixels per character whatever the size: splits become exact arithmetic. */
export const tenPerChar = (text: string) => [...text].length * 10;

/** Width proportional to the size, 0.5 em per character. */
export const halfEm = (text: string, fontSizePx: number) => [...text].length * fontSizePx * 0.5;

export function field(key: string, overrides: Partial<TemplateField> = {}): TemplateField {
  return { key, label: key, x: 0.1, y: 0.1, width: 0.5, height: 0.1, visible: true, ...overrides };
}

/** The eight boxes of a new template, but for a crossing box as short (0.08 of the image) as many stored templates have. */
export function defaultFields(): TemplateField[] {
  return [
    field('payee', { x: 0.18, y: 0.28, width: 0.55, height: 0.1 }),
    field('payee_line_2', { x: 0.1, y: 0.35, width: 0.63, height: 0.08, visible: false }),
    field('amount_words_line_1', { x: 0.1, y: 0.42, width: 0.72, height: 0.1 }),
    field('amount_words_line_2', { x: 0.1, y: 0.5, width: 0.72, height: 0.1 }),
    field('amount_numbers', { x: 0.78, y: 0.28, width: 0.18, height: 0.1 }),
    field('date', { x: 0.72, y: 0.14, width: 0.24, height: 0.1 }),
    field('crossing', { x: 0.08, y: 0.08, width: 0.28, height: 0.08 }),
    field('memo', { x: 0.1, y: 0.58, width: 0.35, height: 0.08 }),
  ];
}

export function template(overrides: Partial<ChequeTemplate> = {}): ChequeTemplate {
  return {
    id: 'tpl-1',
    name: 'Test Bank Cheque',
    imageWidth: 1000,
    imageHeight: 400,
    fontSize: 12,
    fields: defaultFields(),
    ...overrides,
  };
}

export function cheque(overrides: Partial<JobCheque> = {}): JobCheque {
  return {
    id: 'repeat-0',
    number: 1,
    date: '05/03/2026',
    amount: '1,250.00',
    amountWordsLine1: 'One Thousand Two Hundred Fifty Only',
    amountWordsLine2: '',
    payee: 'Acme Trading LLC',
    crossing: 'A/C Payee',
    memo: 'Rent March',
    ...overrides,
  };
}

/** Landscape, top left, no flips, unless told otherwise. */
export function printPreferences(overrides: Partial<PrintPreferences> = {}): PrintPreferences {
  return { orientation: 'landscape', alignment: 'top-left', flipHorizontal: false, flipVertical: false, ...overrides };
}
