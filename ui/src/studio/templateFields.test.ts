import { describe, expect, it } from 'vitest';
import { estimateTextInk } from '@/engine/ink';
import { barsOutsideItsBox } from '@/engine/past-boxes';
import type { TemplateField } from '@/engine/types';
import { planSampleFields } from './samplePlan';
import { DEFAULT_FONT_SIZE_PT } from './wizardRules';
import {
  defaultTemplateFields,
  fontSizeToEditorPixels,
  normaliseTemplateFields,
  studioSampleValues,
  templateSampleValues,
} from './templateFields';

const stored = (key: string, extra: Partial<TemplateField> = {}): TemplateField =>
  ({ key, label: 'Stored label', x: 0.5, y: 0.5, width: 0.2, height: 0.05, visible: true, ...extra }) as TemplateField;

describe('defaultTemplateFields', () => {
  it('lists the eight boxes in order with their labels, payee_line_2 hidden', () => {
    expect(defaultTemplateFields()).toEqual([
      { key: 'payee', label: 'Payee Line 1', x: 0.18, y: 0.28, width: 0.55, height: 0.1, visible: true },
      { key: 'payee_line_2', label: 'Payee Line 2', x: 0.1, y: 0.35, width: 0.63, height: 0.08, visible: false },
      { key: 'amount_words_line_1', label: 'Amount in words line 1', x: 0.1, y: 0.42, width: 0.72, height: 0.1, visible: true },
      { key: 'amount_words_line_2', label: 'Amount in words line 2', x: 0.1, y: 0.5, width: 0.72, height: 0.1, visible: true },
      { key: 'amount_numbers', label: 'Amount (numbers)', x: 0.78, y: 0.28, width: 0.18, height: 0.1, visible: true },
      { key: 'date', label: 'Date', x: 0.72, y: 0.14, width: 0.24, height: 0.1, visible: true },
      { key: 'crossing', label: 'Crossing', x: 0.08, y: 0.04, width: 0.28, height: 0.19, visible: true },
      { key: 'memo', label: 'Memo', x: 0.1, y: 0.58, width: 0.35, height: 0.08, visible: true },
    ]);
  });

  // The bars lie on the box's edges only while the text's ink, at its size,
  // leaves them room; the face's own extremes stand for any crossing text.
  it.each([224, 238, 245, 279, 320])('a new crossing box on an image 560 × %i keeps its bars on its edges at 18 pt', (imageHeight) => {
    const tpl = { fields: defaultTemplateFields(), imageWidth: 560, imageHeight, fontSize: DEFAULT_FONT_SIZE_PT };
    for (const crossing of ['A/C Payee', 'Non Negotiable']) {
      const planned = planSampleFields(tpl, { crossing }, { measureInk: estimateTextInk }).find((field) => field.key === 'crossing')!;
      expect(barsOutsideItsBox(planned)).toBe(false);
      expect(planned.bars!.top).toBe(0);
      expect(planned.bars!.bottomTop + planned.bars!.thickness).toBeCloseTo(planned.box.height, 9);
    }
  });

  it('hands out fresh objects on every call, so an edit never leaks into the next template', () => {
    const first = defaultTemplateFields();
    first[0].x = 0.9;
    first.pop();
    const second = defaultTemplateFields();
    expect(second).toHaveLength(8);
    expect(second[0].x).toBe(0.18);
    expect(second[0]).not.toBe(first[0]);
    expect(normaliseTemplateFields([])[0]).not.toBe(second[0]);
  });
});

describe('normaliseTemplateFields', () => {
  const keys = (fields: TemplateField[]) => fields.map((field) => field.key);
  const find = (fields: TemplateField[], key: string) => fields.find((field) => field.key === key)!;

  it.each([
    ['absent', undefined],
    ['null', null],
    ['empty', []],
  ])('answers the defaults for an %s list', (_, input) => {
    expect(normaliseTemplateFields(input as TemplateField[] | undefined)).toEqual(defaultTemplateFields());
  });

  it('keeps a stored box and its extras, restores the label and adds missing keys hidden at their defaults', () => {
    const date = stored('date', { visible: false, fontSize: 14, caseMode: 'upper', dateFormat: 'yyyy-mm-dd' });
    const result = normaliseTemplateFields([date]);
    expect(keys(result)).toEqual(keys(defaultTemplateFields()));
    expect(find(result, 'date')).toEqual({ ...date, label: 'Date' });
    const defaults = defaultTemplateFields();
    for (const field of result.filter((f) => f.key !== 'date')) {
      expect(field).toEqual({ ...defaults.find((d) => d.key === field.key), visible: false });
    }
  });

  it('brings any order into the canonical one and labels every key canonically', () => {
    const result = normaliseTemplateFields([stored('memo'), stored('payee', { label: 'Name' }), stored('crossing')]);
    expect(keys(result)).toEqual(keys(defaultTemplateFields()));
    expect(result.map((f) => f.label)).toEqual(defaultTemplateFields().map((f) => f.label));
    expect(find(result, 'payee')).toMatchObject({ x: 0.5, visible: true });
  });

  it('lets the last of repeated keys count and appends unknown keys unchanged, repeats included', () => {
    const stamp = stored('stamp', { label: 'Stamp' });
    const stampAgain = stored('stamp', { x: 0.9 });
    const result = normaliseTemplateFields([stored('memo', { x: 0.2 }), stamp, stored('memo', { x: 0.3 }), stampAgain]);
    expect(find(result, 'memo').x).toBe(0.3);
    expect(result.slice(8)).toEqual([stamp, stampAgain]);
    expect(result[8]).toBe(stamp);
  });

  it.each([
    ['a text coordinate', { x: '0.4' }, { x: 0.72 }],
    ['NaN width', { width: Number.NaN }, { width: 0.24 }],
    ['an infinite height', { height: Number.POSITIVE_INFINITY }, { height: 0.1 }],
    ['a null y', { y: null }, { y: 0.14 }],
    ['visible as a text', { visible: 'false' }, { visible: true }],
    ['visible absent', { visible: undefined }, { visible: true }],
    ['visible false', { visible: false }, { visible: false }],
    ['zero coordinates', { x: 0, y: 0 }, { x: 0, y: 0 }],
  ])('takes a stored box value only when well typed: %s', (_, bad, expected) => {
    const field = { ...stored('date'), ...bad } as unknown as TemplateField;
    expect(find(normaliseTemplateFields([field]), 'date')).toMatchObject(expected);
  });
});

describe('sample values and units', () => {
  it('gives the editors their sample texts as new maps', () => {
    expect(templateSampleValues()).toEqual({
      payee: 'Payee Name',
      amount_numbers: '5000',
      date: '24/04/2026',
      crossing: 'A/C Payee',
      memo: 'Invoice 1024',
    });
    expect(studioSampleValues()).toEqual({ ...templateSampleValues(), amount_numbers: '555,555.55' });
    const samples = templateSampleValues();
    samples.payee = 'changed';
    expect(templateSampleValues().payee).toBe('Payee Name');
  });

  it.each([
    [18, undefined, 24],
    [18, 0.5, 12],
    [9, 2, 24],
  ])('turns %s pt at scale %s into %s editor pixels', (points, scale, pixels) => {
    expect(fontSizeToEditorPixels(points, scale)).toBeCloseTo(pixels, 10);
  });
});
