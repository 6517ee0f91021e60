// The records the page reads from and writes to its back end (the cloud
// service or the office's Private host). Both back ends store a record whole
// and answer it with every key its writer gave it, so each type lists the keys
// the page writes or reads and leaves room for the rest.

// The template records and a job's cheques are shared with the print engine,
// which defines them.
export type {
  CaseMode,
  ChequeTemplate,
  DateFormat,
  FieldKey as TemplateFieldKey,
  JobCheque,
  TemplateField,
  TemplateOverride,
} from '@/engine/types';
import type { ChequeTemplate, JobCheque } from '@/engine/types';

export type RecordSource = 'catalog' | 'user';

export interface Bank {
  id: string;
  name: string;
  logoUrl?: string | null;
  logoKey?: string | null;
  description?: unknown;
  source?: RecordSource | (string & {});
  active?: boolean;
  isUserBank?: boolean;
  templateCount?: number;
  customTemplateCount?: number;
  sortOrder?: number;
  createdAt?: string;
  updatedAt?: string;
  [key: string]: unknown;
}

/** A payee exactly as the page holds it (see `normalisePayee`). */
export interface Payee {
  id: string;
  name: string;
  phone: string | null;
  address: string | null;
  createdAt: string;
  updatedAt: string;
}

export interface PayeeInput {
  name: string;
  phone?: string | null;
  address?: string | null;
}

export interface Chequebook {
  id?: string;
  chequebookId?: string;
  bankId: string;
  templateId: string;
  accountNumber: string;
  startingChequeNumber?: number;
  endingChequeNumber?: number;
  chequeLeafCount?: number;
  /** Read by the page; the Private host neither stores nor adds them. */
  bank?: Bank;
  template?: ChequeTemplate;
  createdAt?: string;
  updatedAt?: string;
  [key: string]: unknown;
}

export type Crossing = 'no_crossing' | 'A/C Payee' | 'Non Negotiable';

export type GeneralChequeStatus = 'Issued' | 'Received' | 'Delivered' | 'Honored' | 'Dishonored' | 'Canceled';

export interface PaymentDetail {
  id: string;
  docNo: string;
  /** "DD/MM/YYYY" or empty. */
  date: string;
  refNo: string;
  description: string;
  amount: string;
}

export interface GeneralCheque {
  id?: string;
  chequebookId: string;
  chequeNumber: number | null;
  voucherNo: string | null;
  bank?: Bank;
  template?: ChequeTemplate;
  payeeId: string | null;
  payee: string;
  payeeName: string;
  crossing: Crossing | (string & {});
  amount: string;
  memo: string;
  /** "DD/MM/YYYY" */
  issueDate: string;
  /** "DD/MM/YYYY" */
  chequeDate: string;
  status: GeneralChequeStatus | (string & {});
  paymentDetails: PaymentDetail[];
  createdAt?: string;
  updatedAt?: string;
  [key: string]: unknown;
}

export interface ChequeOverride {
  payee?: string;
  amount?: string;
  date?: string;
  crossing?: string;
  memo?: string;
}

export type ChequeJobMode = 'repeat' | 'split' | 'contract';

export interface ChequeJob {
  jobId?: string;
  id?: string;
  bank: Bank;
  template: ChequeTemplate;
  payee: string;
  crossing: Crossing | (string & {});
  memo: string;
  currencyCode: string;
  decimalPlaces: number;
  amount: string;
  mode: ChequeJobMode;
  /** Interval in months followed by "m", "1m" to "120m". */
  frequency: string;
  chequeCount: number;
  /** "DD/MM/YYYY" */
  startDate: string;
  voucherNo: string;
  customer: string;
  unit: string;
  contactNo: string;
  propertyRef: string;
  printedChequeIds: string[];
  chequeOverrides: Record<string, ChequeOverride>;
  /** Per cheque id, per field key: false does not print the field; true or absent prints it. */
  chequePrintableFieldVisibility: Record<string, Record<string, boolean>>;
  cheques: JobCheque[];
  createdAt?: string;
  updatedAt?: string;
  [key: string]: unknown;
}

export interface VoucherCheque {
  number: number;
  date: string;
  amount: string;
  payee: string;
  remarks: string;
}

export interface PaymentVoucher {
  id?: string;
  templateId: string;
  templateName: string;
  bankLabel: string;
  voucherNo: string;
  customer: string;
  unit: string;
  contactNo: string;
  propertyRef: string;
  memo: string;
  currencyCode: string;
  decimalPlaces: number;
  totalAmount: string;
  chequeCount: number;
  cheques: VoucherCheque[];
  createdAt?: string;
  updatedAt?: string;
  [key: string]: unknown;
}

export type DeploymentMode = 'cloud' | 'private';
export type AppType = 'REAL_ESTATE' | 'GENERAL';

/**
 * The account and device record of this workstation. Keys marked `unknown`
 * are carried over unchanged, of whatever type the source gave them.
 */
export interface AccountRecord {
  deploymentMode: DeploymentMode;
  appType: AppType;
  accountId: unknown;
  deviceId: unknown;
  deviceName: unknown;
  platform: unknown;
  appVersion: unknown;
  accountName: unknown;
  accountEmail: unknown;
  companyName: unknown;
  companyAddress: unknown;
  companyLogoUrl: unknown;
  safetyPasswordRequired: unknown;
  safetyPasswordVerifier: unknown;
  registeredAt: unknown;
  lastSeenAt: unknown;
}

export interface CompanyProfileUpdate {
  companyAddress?: string;
  companyLogoUrl?: string | null;
  companyLogoKey?: string | null;
  removeCompanyLogo?: boolean;
}

export interface UploadedAsset {
  key: string;
  url: string;
}

/** The Private host answers null for all four; the page then uses the image's own size and 96 dpi. */
export interface ImageMetadata {
  width: number | null;
  height: number | null;
  dpiX: number | null;
  dpiY: number | null;
}

export type AssetType = 'company-logo' | 'bank-logo' | 'cheque-template-image';

export interface Pagination {
  page: number;
  pageSize: number;
  total: number;
  totalPages: number;
  hasPreviousPage: boolean;
  hasNextPage: boolean;
}

export interface BankOption {
  id: string;
  name: string;
}

export interface ChequeJobListPage {
  jobs: ChequeJob[];
  pagination: Pagination;
  filters: { applied: Record<string, string>; options: { banks: BankOption[] } };
}

export interface GeneralChequeListPage {
  cheques: GeneralCheque[];
  pagination: Pagination;
  filters: { applied: Record<string, string> };
}

export interface ChequeJobFilters {
  page?: number;
  pageSize?: number;
  search?: string;
  bankId?: string;
  /** Jobs saved with this template (the Private host's list reads it). */
  templateId?: string;
  createdDateFrom?: string;
  createdDateTo?: string;
}

export interface GeneralChequeFilters {
  page?: number;
  pageSize?: number;
  search?: string;
  payee?: string;
  status?: string;
  voucherNo?: string;
  chequebookId?: string;
  issueDateFrom?: string;
  issueDateTo?: string;
  chequeDateFrom?: string;
  chequeDateTo?: string;
}

export interface SuccessReply {
  success: true;
}

export interface PrivateHostStatus {
  running: boolean;
  lanAccess: boolean;
  bindAddress: string | null;
  localUrl: string | null;
  lanUrl: string | null;
  dataDirectory: string | null;
}

export interface PrinterInfo {
  name: string;
  isDefault: boolean;
  status: string | null;
  paperSize: string | null;
}

export interface PrinterList {
  platform: string;
  printers: PrinterInfo[];
  notes: string[];
}
