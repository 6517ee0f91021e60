// One key factory per resource. Keys are arrays whose first element names the
// resource in kebab-case, so a write can invalidate every key of its resource
// by that first element.

import { queryOptions } from '@tanstack/react-query';
import { listBanks } from './banks';
import { listChequebooks } from './chequebooks';
import { countChequeJobs, listChequeJobs, listPaymentVouchers, type ChequeJobUse } from './chequeJobs';
import { listChequeTemplates } from './chequeTemplates';
import { listEveryGeneralCheque, listGeneralCheques } from './generalCheques';
import { listPayees } from './payees';
import { getPrivateHostStatus, readPairingCode } from './privateHost';
import type { ChequeJobFilters, GeneralChequeFilters } from './records';
import { getTemplateOverride } from './templateOverrides';

export const bankQueries = {
  all: () => ['banks'] as const,
  list: () => queryOptions({ queryKey: bankQueries.all(), queryFn: () => listBanks() }),
};

export const chequeTemplateQueries = {
  all: () => ['cheque-templates'] as const,
  /** An empty bank id (no bank chosen yet) keeps its key but is not fetched. */
  list: (bankId: string) =>
    queryOptions({
      queryKey: [...chequeTemplateQueries.all(), bankId] as const,
      queryFn: () => listChequeTemplates(bankId),
      enabled: bankId !== '',
    }),
};

export const templateOverrideQueries = {
  all: () => ['template-override'] as const,
  detail: (templateId: string) =>
    queryOptions({
      queryKey: [...templateOverrideQueries.all(), templateId] as const,
      queryFn: () => getTemplateOverride(templateId),
    }),
};

export const chequebookQueries = {
  all: () => ['chequebooks'] as const,
  list: () => queryOptions({ queryKey: chequebookQueries.all(), queryFn: () => listChequebooks() }),
};

export type ChequeRegisterMode = 'directory' | 'reconciliation';

export const generalChequeQueries = {
  all: () => ['general-cheques'] as const,
  /** The cheque entry's look-up of the numbers already used in one chequebook: every page of them. */
  byChequebook: (chequebookId: string) =>
    queryOptions({
      queryKey: [...generalChequeQueries.all(), chequebookId] as const,
      queryFn: () => listEveryGeneralCheque({ chequebookId }),
    }),
  /** `keyFilters` as the screen holds them (sentinels included); `request` as sent. */
  register: (mode: ChequeRegisterMode, keyFilters: object, request: GeneralChequeFilters) =>
    queryOptions({
      queryKey: [...generalChequeQueries.all(), mode, keyFilters] as const,
      queryFn: () => listGeneralCheques(request),
    }),
};

export const payeeQueries = {
  all: () => ['payees'] as const,
  list: () => queryOptions({ queryKey: payeeQueries.all(), queryFn: () => listPayees() }),
};

export interface ChequeJobKeyFilters {
  page: number;
  pageSize: number;
  search: string;
  bankId: string;
  createdDateFrom: string;
  createdDateTo: string;
}

export const chequeJobQueries = {
  all: () => ['cheque-jobs'] as const,
  list: (keyFilters: ChequeJobKeyFilters, request: ChequeJobFilters) =>
    queryOptions({
      queryKey: [...chequeJobQueries.all(), keyFilters] as const,
      queryFn: () => listChequeJobs(request),
    }),
  /** How many saved jobs hold a bank or a template: what a delete of it leaves. */
  count: (use: ChequeJobUse) =>
    queryOptions({
      queryKey: [...chequeJobQueries.all(), 'count', use] as const,
      queryFn: () => countChequeJobs(use),
    }),
};

export const paymentVoucherQueries = {
  all: () => ['payment-vouchers'] as const,
  list: () => queryOptions({ queryKey: paymentVoucherQueries.all(), queryFn: () => listPaymentVouchers() }),
};

/** The embedded host, as its own workstation's panel reads it. */
export const privateHostQueries = {
  all: () => ['private-host'] as const,
  status: () =>
    queryOptions({ queryKey: [...privateHostQueries.all(), 'status'] as const, queryFn: () => getPrivateHostStatus() }),
  pairingCode: () =>
    queryOptions({ queryKey: [...privateHostQueries.all(), 'pairing-code'] as const, queryFn: () => readPairingCode() }),
};

/** The printers panel's key; its query function lives with the panel, which fetches on demand. */
export const systemPrinterQueryKeys = { all: () => ['system-printers'] as const };
