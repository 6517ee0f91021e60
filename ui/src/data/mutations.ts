// One hook per write. Each runs its operation, then updates or invalidates the
// keys of its resource; the caller adds its own success and error handling
// (messages are screen matters) through the usual options.

import { useMutation, useQueryClient, type QueryClient, type UseMutationOptions } from '@tanstack/react-query';
import { saveCompanyProfile, updateAccountProfile, type CompanyProfileDraft } from './accountProfile';
import { createBank, deleteBank, updateBank, type BankInput } from './banks';
import { putCachedPaymentVoucher, refetchCatalogQueries, setCachedTemplateOverride } from './cacheUpdates';
import { createChequebook, deleteChequebook, updateChequebook } from './chequebooks';
import { deleteChequeJob, saveChequeJob, savePaymentVoucher } from './chequeJobs';
import {
  createChequeTemplate,
  deleteChequeTemplate,
  updateChequeTemplate,
  type ChequeTemplateInput,
} from './chequeTemplates';
import { failureText } from './failureText';
import { deleteGeneralCheque, saveGeneralCheque } from './generalCheques';
import { createPayee, deletePayee, updatePayee } from './payees';
import { setPrivateHostLanSharing } from './privateHost';
import {
  bankQueries,
  chequebookQueries,
  chequeJobQueries,
  chequeTemplateQueries,
  generalChequeQueries,
  paymentVoucherQueries,
  privateHostQueries,
} from './queries';
import type {
  AssetType,
  Chequebook,
  ChequeJob,
  CompanyProfileUpdate,
  GeneralCheque,
  PayeeInput,
  PaymentVoucher,
  PrivateHostStatus,
  TemplateField,
} from './records';
import { deleteTemplateOverride, saveTemplateOverride } from './templateOverrides';
import { deleteUpload, readImageMetadata, uploadImage } from './uploads';

/** What a caller may add: everything but the operation itself. */
export type WriteOptions<TData, TVariables> = Omit<UseMutationOptions<TData, Error, TVariables>, 'mutationFn'>;

/** The text a screen shows for a failed write: the error's own message, else its fixed fallback. */
export const mutationErrorMessage = failureText;

function useWrite<TData, TVariables>(
  mutationFn: (variables: TVariables) => Promise<TData>,
  afterSuccess: ((client: QueryClient, data: TData, variables: TVariables) => Promise<unknown> | void) | undefined,
  options: WriteOptions<TData, TVariables> = {},
) {
  const client = useQueryClient();
  return useMutation<TData, Error, TVariables>({
    ...options,
    mutationFn,
    onSuccess: async (...args) => {
      await afterSuccess?.(client, args[0], args[1]);
      return options.onSuccess?.(...args);
    },
  });
}

const invalidate = (key: readonly unknown[]) => (client: QueryClient) => client.invalidateQueries({ queryKey: key });

// Banks
export const useCreateBankMutation = (options?: WriteOptions<Awaited<ReturnType<typeof createBank>>, BankInput>) =>
  useWrite(createBank, invalidate(bankQueries.all()), options);
export const useUpdateBankMutation = (options?: WriteOptions<Awaited<ReturnType<typeof updateBank>>, BankInput>) =>
  useWrite(updateBank, invalidate(bankQueries.all()), options);
export interface DeleteBankVariables {
  bankId: string;
  safetyPassword?: string | null;
}
export const useDeleteBankMutation = (options?: WriteOptions<void, DeleteBankVariables>) =>
  useWrite((v: DeleteBankVariables) => deleteBank(v.bankId, v.safetyPassword), invalidate(bankQueries.all()), options);

// Cheque templates (a studio save refreshes every bank's list and the banks' counts)
export interface SaveTemplateVariables {
  templateId?: string;
  template: ChequeTemplateInput;
  safetyPassword?: string | null;
}
const afterTemplateSave = (client: QueryClient) =>
  Promise.all([
    client.invalidateQueries({ queryKey: bankQueries.all() }),
    client.invalidateQueries({ queryKey: chequeTemplateQueries.all() }),
  ]);
export const useCreateChequeTemplateMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof createChequeTemplate>>, SaveTemplateVariables>,
) => useWrite((v: SaveTemplateVariables) => createChequeTemplate(v.template, v.safetyPassword), afterTemplateSave, options);
export const useUpdateChequeTemplateMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof updateChequeTemplate>>, SaveTemplateVariables & { templateId: string }>,
) =>
  useWrite(
    (v: SaveTemplateVariables & { templateId: string }) => updateChequeTemplate(v.templateId, v.template, v.safetyPassword),
    afterTemplateSave,
    options,
  );

export interface DeleteTemplateVariables {
  templateId: string;
  bankId: string;
  safetyPassword?: string | null;
}
export const useDeleteChequeTemplateMutation = (options?: WriteOptions<void, DeleteTemplateVariables>) =>
  useWrite(
    (v: DeleteTemplateVariables) => deleteChequeTemplate(v.templateId, v.safetyPassword),
    (client, _data, v) =>
      Promise.all([
        client.invalidateQueries({ queryKey: bankQueries.all() }),
        client.invalidateQueries({ queryKey: chequeTemplateQueries.list(v.bankId).queryKey }),
      ]),
    options,
  );

// Template overrides: the override's own key is set from the answer; the
// bank's template list is fetched again rather than edited, so that it
// always holds the templates as stored and an opener lays the override over
// them exactly once.
export interface SaveOverrideVariables {
  templateId: string;
  bankId: string;
  fontSize: number;
  fields: TemplateField[];
}
export const useSaveTemplateOverrideMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof saveTemplateOverride>>, SaveOverrideVariables>,
) =>
  useWrite(
    (v: SaveOverrideVariables) => saveTemplateOverride({ templateId: v.templateId, fontSize: v.fontSize, fields: v.fields }),
    (client, data, v) => {
      setCachedTemplateOverride(client, v.templateId, data.override);
      return client.invalidateQueries({ queryKey: chequeTemplateQueries.list(v.bankId).queryKey });
    },
    options,
  );

export interface ResetOverrideVariables {
  templateId: string;
  bankId: string;
}
export const useDeleteTemplateOverrideMutation = (options?: WriteOptions<unknown, ResetOverrideVariables>) =>
  useWrite(
    (v: ResetOverrideVariables) => deleteTemplateOverride(v.templateId),
    (client, _data, v) => {
      setCachedTemplateOverride(client, v.templateId, null);
      return client.invalidateQueries({ queryKey: chequeTemplateQueries.list(v.bankId).queryKey });
    },
    options,
  );

// Payees: the root keeps its own list, so no cached key is touched.
export const useCreatePayeeMutation = (options?: WriteOptions<Awaited<ReturnType<typeof createPayee>>, PayeeInput>) =>
  useWrite(createPayee, undefined, options);
export const useUpdatePayeeMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof updatePayee>>, { payeeId: string; input: PayeeInput }>,
) => useWrite((v: { payeeId: string; input: PayeeInput }) => updatePayee(v.payeeId, v.input), undefined, options);
export const useDeletePayeeMutation = (options?: WriteOptions<void, string>) => useWrite(deletePayee, undefined, options);

// Chequebooks
export const useCreateChequebookMutation = (options?: WriteOptions<Chequebook, Chequebook>) =>
  useWrite(createChequebook, invalidate(chequebookQueries.all()), options);
export const useUpdateChequebookMutation = (options?: WriteOptions<Chequebook, Chequebook>) =>
  useWrite(updateChequebook, invalidate(chequebookQueries.all()), options);
export const useDeleteChequebookMutation = (options?: WriteOptions<void, string>) =>
  useWrite(deleteChequebook, invalidate(chequebookQueries.all()), options);

// General cheques: every list of them (entry look-up and register) goes stale.
export const useSaveGeneralChequeMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof saveGeneralCheque>>, GeneralCheque>,
) => useWrite(saveGeneralCheque, invalidate(generalChequeQueries.all()), options);
export const useDeleteGeneralChequeMutation = (options?: WriteOptions<void, string>) =>
  useWrite(deleteGeneralCheque, invalidate(generalChequeQueries.all()), options);

// Cheque jobs and payment vouchers
export const useSaveChequeJobMutation = (options?: WriteOptions<Awaited<ReturnType<typeof saveChequeJob>>, ChequeJob>) =>
  useWrite(saveChequeJob, invalidate(chequeJobQueries.all()), options);
export const useDeleteChequeJobMutation = (options?: WriteOptions<unknown, string>) =>
  useWrite(deleteChequeJob, invalidate(chequeJobQueries.all()), options);
export const useSavePaymentVoucherMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof savePaymentVoucher>>, PaymentVoucher>,
) =>
  useWrite(
    savePaymentVoucher,
    (client, data) => {
      if (!data.job) return;
      putCachedPaymentVoucher(client, data.job);
      return client.invalidateQueries({ queryKey: paymentVoucherQueries.all() });
    },
    options,
  );

// Company profile and uploads: nothing cached depends on them.
export const useUpdateAccountProfileMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof updateAccountProfile>>, CompanyProfileUpdate>,
) => useWrite(updateAccountProfile, undefined, options);
/** The Settings card's whole save: logo upload, profile update, clean-up. */
export const useSaveCompanyProfileMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof saveCompanyProfile>>, CompanyProfileDraft>,
) => useWrite((draft: CompanyProfileDraft) => saveCompanyProfile(draft), undefined, options);

export interface UploadVariables {
  file: Blob;
  assetType: AssetType;
}
export const useUploadImageMutation = (options?: WriteOptions<Awaited<ReturnType<typeof uploadImage>>, UploadVariables>) =>
  useWrite((v: UploadVariables) => uploadImage(v.file, v.assetType), undefined, options);
export const useReadImageMetadataMutation = (
  options?: WriteOptions<Awaited<ReturnType<typeof readImageMetadata>>, UploadVariables>,
) => useWrite((v: UploadVariables) => readImageMetadata(v.file, v.assetType), undefined, options);
export const useDeleteUploadMutation = (options?: WriteOptions<unknown, string>) =>
  useWrite(deleteUpload, undefined, options);

// The Settings refresh: every cached bank and template list is fetched again.
export const useRefreshCatalogMutation = (options?: WriteOptions<void, void>) => {
  const client = useQueryClient();
  return useWrite(() => refetchCatalogQueries(client), undefined, options);
};

// The embedded host's LAN sharing: the status query takes the answered status.
export const useSetPrivateHostLanSharingMutation = (options?: WriteOptions<PrivateHostStatus, boolean>) =>
  useWrite(
    (flag: boolean) => setPrivateHostLanSharing(flag),
    (client, status) => void client.setQueryData(privateHostQueries.status().queryKey, status),
    options,
  );
