import { checkedAnswer } from './answers';
import { apiRequest } from './apiClient';
import type { TemplateField, TemplateOverride } from './records';

export async function getTemplateOverride(templateId: string): Promise<{ override: TemplateOverride | null }> {
  return checkedAnswer(await apiRequest('GET', `/api/app/template-overrides?templateId=${encodeURIComponent(templateId)}`), {
    override: 'record or null',
  });
}

export async function saveTemplateOverride(override: {
  templateId: string;
  fontSize: number;
  fields: TemplateField[];
}): Promise<{ override: TemplateOverride }> {
  return checkedAnswer(await apiRequest('PUT', '/api/app/template-overrides', override), { override: 'record' });
}

export async function deleteTemplateOverride(templateId: string): Promise<unknown> {
  return apiRequest('DELETE', '/api/app/template-overrides', { templateId });
}
