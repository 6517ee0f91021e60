import { describe, expect, it } from 'vitest';
import type { TemplateField } from '@/engine';
import { LONG_SAMPLE_PAYEE, overrideSampleTexts } from './overrideSamples';
import { planSampleFields } from './samplePlan';
import { defaultTemplateFields } from './templateFields';

const template = { imageWidth: 560, currency: 'AED', decimalPlaces: 2 };

function withChanges(changes: Record<string, Partial<TemplateField>>): TemplateField[] {
  return defaultTemplateFields().map((field) => ({ ...field, ...changes[field.key] }));
}

describe('the override editor’s preview texts', () => {
  it('with the default fields: the short payee on one line, the wide amount in words over both lines', () => {
    const texts = overrideSampleTexts(defaultTemplateFields(), template, 14);
    expect(texts.payee).toBe('Payee Name');
    expect(texts.payee_line_2).toBe('');
    expect(texts.amount_numbers).toBe('555,555.55');
    expect(`${texts.amount_words_line_1} ${texts.amount_words_line_2}`.trim()).toMatch(/^Five Hundred Fifty Five Thousand .* Dirhams/);
    expect(texts.amount_words_line_2).not.toBe('');
    expect([texts.date, texts.crossing, texts.memo]).toEqual(['24/04/2026', 'A/C Payee', 'Invoice 1024']);
  });

  it('the second payee line shown brings the long payee, split over both lines', () => {
    const texts = overrideSampleTexts(withChanges({ payee_line_2: { visible: true } }), template, 14);
    expect(`${texts.payee} ${texts.payee_line_2}`.trim()).toBe(LONG_SAMPLE_PAYEE);
    expect(texts.payee_line_2).not.toBe('');
  });

  it.each([
    ['a date format', { date: { dateFormat: 'yyyy-mm-dd' } }, 'date', '2026-04-24'],
    ['upper case', { memo: { caseMode: 'upper' } }, 'memo', 'INVOICE 1024'],
  ] as const)('draws them in %s, as the print does', (_, changes, key, text) => {
    const fields = withChanges(changes as Record<string, Partial<TemplateField>>);
    const plan = planSampleFields({ fields, imageWidth: 560, imageHeight: 238, fontSize: 14 }, overrideSampleTexts(fields, template, 14));
    expect(plan.find((planned) => planned.key === key)!.text).toEqual(text);
  });

  it('a template without a currency spells dirhams; one in dollars spells dollars', () => {
    const words = (currency: string | undefined) => {
      const texts = overrideSampleTexts(defaultTemplateFields(), { ...template, currency }, 14);
      return `${texts.amount_words_line_1} ${texts.amount_words_line_2}`;
    };
    expect(words(undefined)).toContain('Dirhams');
    expect(words('USD')).toContain('Dollars');
  });
});
