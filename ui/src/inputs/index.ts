// The cheque inputs the office's screens share (dates, amounts, currencies,
// decimal places, crossings, payees), the floating list they open in, the
// saved lists' pager and date range filter, and the rules behind them: a
// cheque job's values, the saved jobs list, payee names, the print sequence
// of a screen's cheque deck. Used by the jobs, general cheques, payees and
// studio screens; imports nothing from them.
export * from './AddPayeeDialog';
export * from './AmountInput';
export * from './CrossingSelect';
export * from './CurrencySelect';
export * from './DatePickerPopover';
export * from './DateRangeFilter';
export * from './DecimalPlacesSelect';
export * from './FloatingListPanel';
export * from './ListPager';
export * from './PastBoxNote';
export * from './PayeePicker';
export * from './amountCaret';
export * from './dateRange';
export * from './floatingPlacement';
export * from './hasVisibleField';
export * from './jobValues';
export * from './pastBoxTexts';
export * from './payeeNames';
export * from './savedJobs';
export * from './useChequePrinting';
export * from './useFloatingPanel';
