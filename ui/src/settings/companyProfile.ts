// What the company profile card compares and shows; the save itself is the
// data layer's (`saveCompanyProfile`).

import type { AccountRecord, CompanyProfileDraft } from '@/data';

export function recordText(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** Exact comparison: a trailing blank is a change and is saved as typed. */
export function profileChanged(draft: CompanyProfileDraft, record: AccountRecord): boolean {
  return draft.address !== recordText(record.companyAddress) || draft.file !== null || draft.removeLogo;
}
