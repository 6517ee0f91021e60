// The values of one cheque job as the job page holds them, where they start
// (a new job, an opened one, the clearing after "Print All"), and the rules
// of the composer's payment option and cheque count.

import type { ChequeJob, ChequeJobMode, ChequeOverride } from '@/data';
import {
  MAX_JOB_CHEQUES,
  NO_CROSSING,
  contractPeriodOptions,
  intervalOptions,
  normaliseChequeCount,
  normaliseDecimalPlaces,
} from '@/engine';

export const paymentModes: readonly ChequeJobMode[] = ['repeat', 'split', 'contract'];

export const NEW_JOB_DECIMAL_PLACES = 2;
export const DEFAULT_FREQUENCY = '1m';
export const DEFAULT_CONTRACT_PERIOD = '12m';

/** Per cheque id, per field key; only false switches a field off. */
export type PrintSwitches = ChequeJob['chequePrintableFieldVisibility'];

/** Everything of a job that the page edits, saves and resets. */
export type ChequeJobValues = Pick<
  ChequeJob,
  | 'payee'
  | 'crossing'
  | 'memo'
  | 'currencyCode'
  | 'decimalPlaces'
  | 'amount'
  | 'mode'
  | 'frequency'
  | 'chequeCount'
  | 'startDate'
  | 'voucherNo'
  | 'customer'
  | 'unit'
  | 'contactNo'
  | 'propertyRef'
  | 'printedChequeIds'
  | 'chequeOverrides'
  | 'chequePrintableFieldVisibility'
>;

export type JobDetailKey = 'voucherNo' | 'customer' | 'unit' | 'contactNo' | 'propertyRef';
export const jobDetailKeys: readonly JobDetailKey[] = ['voucherNo', 'customer', 'unit', 'contactNo', 'propertyRef'];

const contractPeriods = new Set(contractPeriodOptions.map((option) => option.value));
const intervals = new Set(intervalOptions.map((option) => option.value));

/** A contract runs over one of the contract periods; any other frequency becomes a year. */
export function normaliseJobFrequency(mode: string, frequency: string): string {
  if (mode === 'contract' && !contractPeriods.has(frequency)) return DEFAULT_CONTRACT_PERIOD;
  return frequency;
}

/**
 * The payment option and frequency after the user picks an option. Into
 * "contract" a frequency that is no contract period becomes a year; out of
 * it, a period that is no interval (24 months and up) becomes a month, so
 * the interval select always shows what the series steps by.
 */
export function choosePaymentMode(mode: ChequeJobMode, frequency: string): { mode: ChequeJobMode; frequency: string } {
  if (mode === 'contract') return { mode, frequency: normaliseJobFrequency(mode, frequency) };
  return { mode, frequency: intervals.has(frequency) ? frequency : DEFAULT_FREQUENCY };
}

/** The count the digits typed into "No of cheques" give: at least 1, at most the job limit. */
export function chequeCountFromDigits(digits: string): number {
  return normaliseChequeCount(digits === '' ? 0 : Number(digits), MAX_JOB_CHEQUES);
}

/** A new job on a template: its currency, two decimal places, one cheque dated today. */
export function newJobValues(templateCurrency: string | undefined, today: string): ChequeJobValues {
  return {
    payee: '',
    crossing: NO_CROSSING,
    memo: '',
    currencyCode: templateCurrency ?? '',
    decimalPlaces: NEW_JOB_DECIMAL_PLACES,
    amount: '',
    mode: 'repeat',
    frequency: DEFAULT_FREQUENCY,
    chequeCount: 1,
    startDate: today,
    voucherNo: '',
    customer: '',
    unit: '',
    contactNo: '',
    propertyRef: '',
    printedChequeIds: [],
    chequeOverrides: {},
    chequePrintableFieldVisibility: {},
  };
}

const text = (value: unknown, fallback: string) => (typeof value === 'string' ? value : fallback);
const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** An opened job's values; what it lacks (an old or partial record) starts as for a new job. */
export function openedJobValues(job: ChequeJob, templateCurrency: string | undefined, today: string): ChequeJobValues {
  const fresh = newJobValues(templateCurrency, today);
  const mode = paymentModes.includes(job.mode) ? job.mode : fresh.mode;
  return {
    payee: text(job.payee, fresh.payee),
    crossing: text(job.crossing, fresh.crossing),
    memo: text(job.memo, fresh.memo),
    currencyCode: text(job.currencyCode, fresh.currencyCode),
    decimalPlaces: typeof job.decimalPlaces === 'number' ? normaliseDecimalPlaces(job.decimalPlaces) : fresh.decimalPlaces,
    amount: text(job.amount, fresh.amount),
    mode,
    frequency: normaliseJobFrequency(mode, text(job.frequency, fresh.frequency)),
    chequeCount: job.chequeCount === undefined || job.chequeCount === null ? 1 : normaliseChequeCount(job.chequeCount, MAX_JOB_CHEQUES),
    startDate: text(job.startDate, fresh.startDate),
    voucherNo: text(job.voucherNo, ''),
    customer: text(job.customer, ''),
    unit: text(job.unit, ''),
    contactNo: text(job.contactNo, ''),
    propertyRef: text(job.propertyRef, ''),
    printedChequeIds: Array.isArray(job.printedChequeIds)
      ? job.printedChequeIds.filter((id): id is string => typeof id === 'string')
      : [],
    chequeOverrides: isRecord(job.chequeOverrides) ? (job.chequeOverrides as Record<string, ChequeOverride>) : {},
    chequePrintableFieldVisibility: isRecord(job.chequePrintableFieldVisibility)
      ? (job.chequePrintableFieldVisibility as PrintSwitches)
      : {},
  };
}

/** What the page holds after "Print All": a blank new job on the same template. */
export const clearToNewJob = newJobValues;

/** The text for the back of the cheques: the job's references that are filled in. */
export function buildBacksideText(values: Pick<ChequeJobValues, 'propertyRef' | 'voucherNo' | 'unit' | 'contactNo'>): string {
  return [
    ['Property Reference: ', values.propertyRef],
    ['Contract No: ', values.voucherNo],
    ['Unit Reference: ', values.unit],
    ['Contact No: ', values.contactNo],
  ]
    .map(([label, value]) => [label, (value ?? '').trim()])
    .filter(([, value]) => value !== '')
    .map(([label, value]) => `${label}${value}`)
    .join('; ');
}
