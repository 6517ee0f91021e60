import type { ChequeOverride } from '@/data';
import { MAX_JOB_CHEQUES, NO_CROSSING, normaliseChequeCount } from '@/engine';
import type { ChequeImportResult } from '@/spreadsheets/chequeImportResult';
import type { ChequeJobValues } from '@/inputs/jobValues';

/**
 * The job's values after an import: a repeat series of one cheque per row,
 * each row laid over its cheque as that cheque's own values, so every row
 * prints as it was written whatever the series would give.
 */
export function applyChequeImport(result: ChequeImportResult, current: ChequeJobValues, today: string): ChequeJobValues {
  const rows = result.cheques.slice(0, MAX_JOB_CHEQUES);
  const first = rows[0];
  const chequeOverrides: Record<string, ChequeOverride> = {};
  rows.forEach((row, index) => {
    chequeOverrides[`repeat-${index}`] = {
      payee: row.payee,
      amount: row.amount,
      date: row.date,
      crossing: row.crossing,
      memo: row.memo,
    };
  });
  return {
    payee: first?.payee ?? '',
    crossing: first?.crossing ?? NO_CROSSING,
    memo: result.memo !== '' ? result.memo : (first?.memo ?? ''),
    currencyCode: result.currencyCode ?? current.currencyCode,
    decimalPlaces: result.decimalPlaces ?? current.decimalPlaces,
    amount: first?.amount ?? '',
    mode: 'repeat',
    frequency: '1m',
    chequeCount: normaliseChequeCount(result.chequeCount, MAX_JOB_CHEQUES),
    startDate: first?.date ?? today,
    voucherNo: result.voucherNo,
    customer: result.customer,
    unit: result.unit,
    contactNo: result.contactNo,
    propertyRef: result.propertyRef,
    printedChequeIds: [],
    chequeOverrides,
    chequePrintableFieldVisibility: {},
  };
}
