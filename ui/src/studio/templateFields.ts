// The printable boxes of a cheque template: their keys, order, labels and the
// boxes a new template starts with, and the rule that brings any stored list
// into that shape. Shared by the template wizard and the override editor.

import type { FieldKey, TemplateField } from '@/engine/types';
import { CHEQUE_FONT_FAMILY, isFiniteNumber, pointsToPixels } from '@/engine/units';

/** All cheque text is drawn in this family, bold. */
export const TEMPLATE_FONT_FAMILY = CHEQUE_FONT_FAMILY;

/** A field editor's stage never grows wider than this. */
export const FIELD_EDITOR_MAX_STAGE_WIDTH = 1000;

/** A size in points as pixels on an editor drawing `scale` pixels per image pixel. */
export function fontSizeToEditorPixels(points: number, scale = 1): number {
  return pointsToPixels(points) * scale;
}

type DefaultField = Pick<TemplateField, 'label' | 'x' | 'y' | 'width' | 'height' | 'visible'> & { key: FieldKey };

const DEFAULT_FIELDS: readonly DefaultField[] = [
  { key: 'payee', label: 'Payee Line 1', x: 0.18, y: 0.28, width: 0.55, height: 0.1, visible: true },
  // A new template prints the payee on one line until the user shows the second.
  { key: 'payee_line_2', label: 'Payee Line 2', x: 0.1, y: 0.35, width: 0.63, height: 0.08, visible: false },
  { key: 'amount_words_line_1', label: 'Amount in words line 1', x: 0.1, y: 0.42, width: 0.72, height: 0.1, visible: true },
  { key: 'amount_words_line_2', label: 'Amount in words line 2', x: 0.1, y: 0.5, width: 0.72, height: 0.1, visible: true },
  { key: 'amount_numbers', label: 'Amount (numbers)', x: 0.78, y: 0.28, width: 0.18, height: 0.1, visible: true },
  { key: 'date', label: 'Date', x: 0.72, y: 0.14, width: 0.24, height: 0.1, visible: true },
  // Tall enough for "A/C Payee" or "Non Negotiable" at the default 18 pt with the bars on the box's
  // edges, on every cheque image at least 0.4 as high as wide (224 of its 560 pixels).
  { key: 'crossing', label: 'Crossing', x: 0.08, y: 0.04, width: 0.28, height: 0.19, visible: true },
  { key: 'memo', label: 'Memo', x: 0.1, y: 0.58, width: 0.35, height: 0.08, visible: true },
];

const DEFAULT_KEYS = new Set<string>(DEFAULT_FIELDS.map((field) => field.key));

/** The eight boxes of a new template, as new objects on every call. */
export function defaultTemplateFields(): TemplateField[] {
  return DEFAULT_FIELDS.map((field) => ({ ...field }));
}

const BOX_KEYS = ['x', 'y', 'width', 'height'] as const;

/**
 * A stored field over its default: every stored property wins except the
 * label, and a box coordinate or visibility of the wrong type (stored JSON
 * may hold anything) keeps the default, so the editors never place NaN.
 */
function overlay(base: TemplateField, stored: TemplateField): TemplateField {
  const merged: TemplateField = { ...base, ...stored, label: base.label };
  for (const key of BOX_KEYS) {
    if (!isFiniteNumber(stored[key])) merged[key] = base[key];
  }
  if (typeof stored.visible !== 'boolean') merged.visible = base.visible;
  return merged;
}

/**
 * The canonical list: the eight keys first, in their order and with their
 * labels (a key the stored list lacks comes back hidden at its default box;
 * of repeated keys the last counts), then every other stored field as given.
 */
export function normaliseTemplateFields(fields: readonly TemplateField[] | null | undefined): TemplateField[] {
  if (!Array.isArray(fields) || fields.length === 0) return defaultTemplateFields();
  const byKey = new Map<string, TemplateField>();
  for (const field of fields) {
    if (field && typeof field === 'object') byKey.set(field.key, field);
  }
  const canonical = defaultTemplateFields().map((base) => {
    const stored = byKey.get(base.key);
    return stored ? overlay(base, stored) : { ...base, visible: false };
  });
  const others = fields.filter((field) => field && typeof field === 'object' && !DEFAULT_KEYS.has(field.key));
  return [...canonical, ...others];
}

/** Texts the template editors show while no real cheque is at hand. */
export function templateSampleValues(): Record<string, string> {
  return {
    payee: 'Payee Name',
    amount_numbers: '5000',
    date: '24/04/2026',
    crossing: 'A/C Payee',
    memo: 'Invoice 1024',
  };
}

/** The wizard's starting test-preview values: a wide amount, so the words need both lines. */
export function studioSampleValues(): Record<string, string> {
  return { ...templateSampleValues(), amount_numbers: '555,555.55' };
}
