import { apiRequest } from './apiClient';
import type { TemplateField, TemplateOverride } from './records';

export async function getTemplateOverride(templateId: string): Promise<{ override: TemplateOverride | null }> {
  return (await apiRequest('GET', `/api/app/template-overrides?templateId=${encodeURIComponent(templateId)}`)) as {
    override: TemplateOverride | null;
  };
}

export async function saveTemplateOverride(override: {
  templateId: string;
  fontSize: number;
  fields: TemplateField[];
}): Promise<{ override: TemplateOverride }> {
  return (await apiRequest('PUT', '/api/app/template-overrides', override)) as { override: TemplateOverride };
}

export async function deleteTemplateOverride(templateId: string): Promise<unknown> {
  return apiRequest('DELETE', '/api/app/template-overrides', { templateId });
}
