// The job page's values and every edit of them, with the cheques they give.
// The callbacks are stable, so the table's rows draw again only for the
// cheque that changed.

import { useCallback, useMemo, useRef, useState } from 'react';
import type { ChequeJob, ChequeJobMode, ChequeTemplate, JobCheque } from '@/data';
import { amountWordsCache, applyChequeOverrides, type ChequeOverrideKey } from './chequeOverrides';
import { applyChequeImport } from './applyChequeImport';
import type { ChequeImportResult } from '@/spreadsheets/chequeImportResult';
import { changeDecimalPlaces, editCheque, jobSeries } from './jobEdits';
import { clearToNewJob, newJobValues, openedJobValues, type ChequeJobValues } from '@/inputs/jobValues';
import { setPrinted, togglePrintableField, togglePrintableFieldForAll } from './printSwitches';

export function useChequeJobState(input: { template: ChequeTemplate; effective: ChequeTemplate; initialJob: ChequeJob | null; today: string }) {
  const { effective, today } = input;
  const [values, setValues] = useState<ChequeJobValues>(() =>
    input.initialJob
      ? openedJobValues(input.initialJob, input.template.currency, today)
      : newJobValues(input.template.currency, today),
  );
  const [resetSnapshot, setResetSnapshot] = useState(values);

  const { payee, crossing, memo, currencyCode, decimalPlaces, amount, mode, frequency, chequeCount, startDate } = values;
  const series = useMemo(
    () =>
      jobSeries(effective, {
        payee, crossing, memo, currencyCode, decimalPlaces, amount, mode, frequency, chequeCount, startDate,
      } as ChequeJobValues),
    [effective, payee, crossing, memo, currencyCode, decimalPlaces, amount, mode, frequency, chequeCount, startDate],
  );
  const words = useMemo(() => amountWordsCache({ template: effective, currencyCode, decimalPlaces }), [effective, currencyCode, decimalPlaces]);
  const cheques = useMemo(() => applyChequeOverrides(series, values.chequeOverrides, words), [series, values.chequeOverrides, words]);

  // The edits read the cheques of the render the user acted on.
  const shown = useRef<JobCheque[]>(cheques);
  shown.current = cheques;

  const set = useCallback(<K extends keyof ChequeJobValues>(key: K, value: ChequeJobValues[K]) => {
    setValues((current) => ({ ...current, [key]: value }));
  }, []);

  const setters = useMemo(
    () => ({
      setPayee: (value: string) => set('payee', value),
      setCurrencyCode: (value: string) => set('currencyCode', value),
      setDecimalPlaces: (value: number) => setValues((current) => changeDecimalPlaces(current, value)),
      setAmount: (value: string) => set('amount', value),
      setCrossing: (value: string) => set('crossing', value),
      setMemo: (value: string) => set('memo', value),
      setVoucherNo: (value: string) => set('voucherNo', value),
      setCustomer: (value: string) => set('customer', value),
      setUnit: (value: string) => set('unit', value),
      setContactNo: (value: string) => set('contactNo', value),
      setPropertyRef: (value: string) => set('propertyRef', value),
      setMode: (value: ChequeJobMode) => set('mode', value),
      setFrequency: (value: string) => set('frequency', value),
      setChequeCount: (value: number) => set('chequeCount', value),
      setStartDate: (value: string) => set('startDate', value),
    }),
    [set],
  );

  const editOne = useCallback(
    (key: ChequeOverrideKey) => (chequeId: string, value: string) =>
      setValues((current) => editCheque(current, shown.current, chequeId, key, value, today)),
    [today],
  );

  const chequeActions = useMemo(
    () => ({
      onUpdateChequePayee: editOne('payee'),
      onUpdateChequeDate: editOne('date'),
      onUpdateChequeCrossing: editOne('crossing'),
      onUpdateChequeAmount: editOne('amount'),
      onUpdateChequeMemo: editOne('memo'),
      onTogglePrintableField: (chequeId: string, keys: readonly string[]) =>
        setValues((current) => ({
          ...current,
          chequePrintableFieldVisibility: togglePrintableField(current.chequePrintableFieldVisibility, chequeId, keys),
        })),
      onTogglePrintableFieldForAll: (keys: readonly string[]) =>
        setValues((current) => ({
          ...current,
          chequePrintableFieldVisibility: togglePrintableFieldForAll(
            current.chequePrintableFieldVisibility,
            shown.current.map((cheque) => cheque.id),
            keys,
          ),
        })),
      onSetPrinted: (chequeId: string, printed: boolean) =>
        setValues((current) => ({ ...current, printedChequeIds: setPrinted(current.printedChequeIds, chequeId, printed) })),
    }),
    [editOne],
  );

  const latest = useRef(values);
  latest.current = values;
  const importCheques = useCallback(
    (result: ChequeImportResult) => {
      const imported = applyChequeImport(result, latest.current, today);
      setValues(imported);
      setResetSnapshot(imported);
    },
    [today],
  );

  const clear = useCallback(() => {
    const blank = clearToNewJob(input.template.currency, today);
    setValues(blank);
    setResetSnapshot(blank);
  }, [input.template.currency, today]);

  const restoreResetSnapshot = useCallback(() => setValues(resetSnapshot), [resetSnapshot]);

  return { values, cheques, setters, chequeActions, importCheques, clear, restoreResetSnapshot };
}
