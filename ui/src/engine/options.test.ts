import { describe, expect, it } from 'vitest';
import { clearTargetIfStill } from './print-sequence';
import {
  contractPeriodOptions,
  crossingOptions,
  dateFormatOptions,
  decimalPlaceOptions,
  frequencyMonths,
  intervalOptions,
} from './options';

describe('option tables', () => {
  it('offers the crossings, date formats and decimal places in order', () => {
    expect(crossingOptions.map((o) => [o.value, o.label])).toEqual([
      ['no_crossing', 'None'], ['A/C Payee', 'A/C Payee'], ['Non Negotiable', 'Non Negotiable'],
    ]);
    expect(dateFormatOptions.map((o) => o.label)).toEqual(['DD/MM/YYYY', 'MM/DD/YYYY', 'YYYY-MM-DD', 'DD-MM-YYYY']);
    expect(decimalPlaceOptions).toEqual([0, 1, 2, 3, 4]);
  });

  it('offers intervals of 1 to 12 months', () => {
    expect(intervalOptions).toHaveLength(12);
    expect(intervalOptions[0]).toEqual({ value: '1m', label: '1 month', months: 1 });
    expect(intervalOptions[11]).toEqual({ value: '12m', label: '12 months', months: 12 });
  });

  it('offers contract periods from 3 months to 10 years', () => {
    expect(contractPeriodOptions.map((o) => o.value)).toEqual([
      '3m', '6m', '9m', '12m', '24m', '36m', '48m', '60m', '72m', '84m', '96m', '108m', '120m',
    ]);
    expect(contractPeriodOptions.map((o) => o.label).slice(2, 5)).toEqual(['9 months', '1 year', '2 years']);
    expect(contractPeriodOptions.at(-1)).toEqual({ value: '120m', label: '10 years', months: 120 });
    for (const option of [...intervalOptions, ...contractPeriodOptions]) expect(frequencyMonths(option.value)).toBe(option.months);
  });
});

describe('clearing a print target at the end of a sequence', () => {
  it('clears the target only while it still holds the value the sequence set', () => {
    let target: string | null = 'split-1';
    const clear = () => void (target = null);
    const end = clearTargetIfStill('split-1', () => target, clear);
    target = 'all';
    end();
    expect(target).toBe('all');
    target = 'split-1';
    end();
    expect(target).toBeNull();
  });
});
