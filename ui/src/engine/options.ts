// The fixed option tables of the cheque forms, and the reading of the two
// series inputs that come from them.

export interface Option<V extends string | number = string> {
  value: V;
  label: string;
}

export interface MonthsOption extends Option {
  months: number;
}

export const crossingOptions: readonly Option[] = [
  { value: 'no_crossing', label: 'None' },
  { value: 'A/C Payee', label: 'A/C Payee' },
  { value: 'Non Negotiable', label: 'Non Negotiable' },
];

/** The crossing value that prints nothing. */
export const NO_CROSSING = 'no_crossing';

export const dateFormatOptions: readonly Option[] = [
  { value: 'dd/mm/yyyy', label: 'DD/MM/YYYY' },
  { value: 'mm/dd/yyyy', label: 'MM/DD/YYYY' },
  { value: 'yyyy-mm-dd', label: 'YYYY-MM-DD' },
  { value: 'dd-mm-yyyy', label: 'DD-MM-YYYY' },
];

export const decimalPlaceOptions: readonly number[] = [0, 1, 2, 3, 4];

export const intervalOptions: readonly MonthsOption[] = Array.from({ length: 12 }, (_, index) => {
  const months = index + 1;
  return { value: `${months}m`, label: months === 1 ? '1 month' : `${months} months`, months };
});

export const contractPeriodOptions: readonly MonthsOption[] = [
  { value: '3m', label: '3 months', months: 3 },
  { value: '6m', label: '6 months', months: 6 },
  { value: '9m', label: '9 months', months: 9 },
  { value: '12m', label: '1 year', months: 12 },
  ...Array.from({ length: 9 }, (_, index) => {
    const years = index + 2;
    return { value: `${years * 12}m`, label: `${years} years`, months: years * 12 };
  }),
];

/** The whole number at the start of a frequency ("12m" → 12); 1 when that is not above 0. */
export function frequencyMonths(frequency: unknown): number {
  const match = typeof frequency === 'string' ? /^\s*(\d+)/.exec(frequency) : null;
  const months = match ? parseInt(match[1]!, 10) : 0;
  return Number.isSafeInteger(months) && months > 0 ? months : 1;
}

/**
 * A cheque count as typed or stored: rounded down, at least 1, at most
 * `limit`. Missing or non-numeric counts count as 0 and so give one cheque.
 */
export function normaliseChequeCount(count: unknown, limit: number): number {
  let value = 0;
  if (typeof count === 'number') value = count;
  else if (typeof count === 'string' && /^\s*[+-]?(\d+(\.\d*)?|\.\d+)\s*$/.test(count)) value = +count;
  const whole = Number.isFinite(value) ? Math.floor(value) : 0;
  return Math.min(limit, Math.max(1, whole));
}
