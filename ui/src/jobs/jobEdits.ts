// The job page's edits as pure steps on its values, so each rule is one
// function and the page only wires them to its controls.

import type { ChequeTemplate, JobCheque } from '@/data';
import { formatAmountInput, generateChequeSeries, type MeasureOption } from '@/engine';
import { amountWordsCache, applyChequeOverrides, editChequeOverride, reformatOverrideAmounts, type ChequeOverrideKey } from './chequeOverrides';
import type { ChequeJobValues } from '@/inputs/jobValues';
import { setPrinted } from './printSwitches';

type SeriesTemplate = Pick<ChequeTemplate, 'fields' | 'imageWidth' | 'fontSize'>;

/** The series of the job's values, before any cheque's own edits. */
export function jobSeries(template: SeriesTemplate, values: ChequeJobValues, options: MeasureOption = {}): JobCheque[] {
  return generateChequeSeries(
    {
      template,
      payee: values.payee,
      crossing: values.crossing,
      memo: values.memo,
      currencyCode: values.currencyCode,
      decimalPlaces: values.decimalPlaces,
      amountInput: values.amount,
      mode: values.mode,
      frequency: values.frequency,
      chequeCount: values.chequeCount,
      startDate: values.startDate,
    },
    options,
  );
}

/** The cheques the page shows, prints and saves. */
export function shownCheques(template: SeriesTemplate, values: ChequeJobValues, options: MeasureOption = {}): JobCheque[] {
  const context = { template, currencyCode: values.currencyCode, decimalPlaces: values.decimalPlaces };
  return applyChequeOverrides(jobSeries(template, values, options), values.chequeOverrides, amountWordsCache(context, options));
}

/** One cheque's field edited: its entry completed with the new value, and its printed mark gone. */
export function editCheque(
  values: ChequeJobValues,
  shown: readonly JobCheque[],
  chequeId: string,
  key: ChequeOverrideKey,
  value: string,
  today: string,
): ChequeJobValues {
  const cheque = shown.find((entry) => entry.id === chequeId);
  return {
    ...values,
    printedChequeIds: setPrinted(values.printedChequeIds, chequeId, false),
    chequeOverrides: editChequeOverride(values.chequeOverrides, chequeId, key, value, cheque, today),
  };
}

/** New decimal places: the job's amount and every cheque's own amount are written again at them. */
export function changeDecimalPlaces(values: ChequeJobValues, decimalPlaces: number): ChequeJobValues {
  return {
    ...values,
    decimalPlaces,
    amount: formatAmountInput(values.amount, decimalPlaces),
    chequeOverrides: reformatOverrideAmounts(values.chequeOverrides, decimalPlaces),
  };
}
