import type { ChequeTemplate } from '@/data';

/** Whether the template has a visible field of that key. */
export function hasVisibleField(template: Pick<ChequeTemplate, 'fields'>, key: string): boolean {
  return (template.fields ?? []).some((field) => field.key === key && field.visible === true);
}
