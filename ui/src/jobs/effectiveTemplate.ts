import type { ChequeTemplate, TemplateOverride } from '@/data';
import { applyTemplateOverride } from '@/engine';

/** An override save or reset in flight: it shows before the server has answered. */
export interface PendingOverride {
  templateId: string;
  override: Pick<TemplateOverride, 'fontSize' | 'fields'> | null;
}

/**
 * The template the page shows, saves and prints: the template with its
 * override laid over it, the pending one first, else the stored one.
 */
export function effectiveTemplate(
  template: ChequeTemplate,
  storedOverride: TemplateOverride | null | undefined,
  pending: PendingOverride | null,
): ChequeTemplate {
  const override = pending && pending.templateId === template.id ? pending.override : (storedOverride ?? null);
  if (!override) return template;
  return applyTemplateOverride(template, { templateId: template.id, ...override });
}

/** Whether the template has a visible field of that key. */
export function hasVisibleField(template: Pick<ChequeTemplate, 'fields'>, key: string): boolean {
  return (template.fields ?? []).some((field) => field.key === key && field.visible === true);
}
