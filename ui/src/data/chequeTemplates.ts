import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import type { ChequeTemplate } from './records';
import { withSafetyPassword } from './safetyPassword';
import { codePointLength } from './text';

/** What the template studio sends; the back end adds `id`, `source` and the times. */
export type ChequeTemplateInput = Partial<ChequeTemplate> & { name: string; [key: string]: unknown };

/** The name is trimmed but not collapsed: inner blanks stay as typed. */
function prepareTemplate(template: ChequeTemplateInput): { name: string; currency: unknown } {
  const name = (template.name ?? '').trim();
  if (name === '') throw new Error('Please enter the cheque template name.');
  if (codePointLength(name) < 2) throw new Error('Cheque template name must be at least 2 characters.');
  if (!template.imageUrl) throw new Error('A cheque image is required.');
  const currency = typeof template.currency === 'string' ? template.currency.trim().toUpperCase() : template.currency;
  return { name, currency };
}

function templateOf(answer: unknown): ChequeTemplate {
  return checkedAnswer<{ template: ChequeTemplate }>(answer, { template: 'record' }).template;
}

export async function listChequeTemplates(bankId: string): Promise<{ templates: ChequeTemplate[] }> {
  return checkedAnswer(await apiRequest('GET', `/api/app/cheque-templates?bankId=${encodeURIComponent(bankId)}`), {
    templates: 'list',
  });
}

export async function createChequeTemplate(
  template: ChequeTemplateInput,
  safetyPassword?: string | null,
): Promise<ChequeTemplate> {
  const prepared = prepareTemplate(template);
  return templateOf(
    await apiRequest('POST', '/api/app/cheque-templates', withSafetyPassword({ ...template, ...prepared }, safetyPassword)),
  );
}

/** A `templateId` inside the template wins over the one given. */
export async function updateChequeTemplate(
  templateId: string,
  template: ChequeTemplateInput,
  safetyPassword?: string | null,
): Promise<ChequeTemplate> {
  const prepared = prepareTemplate(template);
  const body = withSafetyPassword({ templateId, ...template, ...prepared }, safetyPassword);
  return templateOf(await apiRequest('PUT', '/api/app/cheque-templates', body));
}

export async function deleteChequeTemplate(templateId: string, safetyPassword?: string | null): Promise<void> {
  await apiRequest('DELETE', '/api/app/cheque-templates', withSafetyPassword({ templateId }, safetyPassword));
}
