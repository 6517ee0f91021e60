import { useLayoutEffect, useRef, type ComponentProps } from 'react';
import { toast } from 'sonner';
import { findCurrency, formatAmountInput, minorInHundredths, parseAmount, subHundredthMessage } from '@/engine';
import { Input } from '@/kit';
import { caretAfterFormatting } from './amountCaret';

export type AmountInputProps = Omit<ComponentProps<'input'>, 'value' | 'onChange' | 'type'> & {
  value: string;
  decimalPlaces: number;
  /** The currency whose minor unit a refused amount names. */
  currencyCode?: string;
  /** Receives the typed text already formatted at the decimal places. */
  onAmountChange: (formatted: string) => void;
};

/** The toast of a refused amount: one at a time, however many keystrokes are refused. */
export const AMOUNT_REFUSED_TOAST = 'amount-refused';

/** Whether an amount text holds a part below a hundredth, which the amount in words cannot name. */
export function hasSubHundredth(text: string, decimalPlaces: number): boolean {
  const amount = parseAmount(text, decimalPlaces);
  return amount !== undefined && minorInHundredths(amount.minor, decimalPlaces) === undefined;
}

/**
 * An amount box that groups thousands as the user types and keeps the caret
 * where it was. At 3 or 4 decimal places it refuses a keystroke that would
 * give a part below a hundredth, and says why.
 */
export function AmountInput({ value, decimalPlaces, currencyCode, onAmountChange, ...props }: AmountInputProps) {
  const ref = useRef<HTMLInputElement>(null);
  const caret = useRef<number | null>(null);

  useLayoutEffect(() => {
    const input = ref.current;
    if (caret.current === null || !input || document.activeElement !== input) return;
    input.setSelectionRange(caret.current, caret.current);
    caret.current = null;
  });

  return (
    <Input
      ref={ref}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      value={value}
      onChange={(event) => {
        const typed = event.target.value;
        const formatted = formatAmountInput(typed, decimalPlaces);
        const caretAt = event.target.selectionStart ?? typed.length;
        if (hasSubHundredth(formatted, decimalPlaces)) {
          // Refused: the text stays as it was, the caret where the refused characters went in.
          toast.error(subHundredthMessage(findCurrency(currencyCode)), { id: AMOUNT_REFUSED_TOAST });
          const at = Math.max(0, caretAt - (typed.length - value.length));
          event.target.value = value;
          event.target.setSelectionRange(at, at);
          return;
        }
        const at = caretAfterFormatting(typed, caretAt, formatted);
        if (formatted === value) {
          // Nothing changes (a letter typed): no render follows, so put the text and caret back here.
          event.target.value = formatted;
          event.target.setSelectionRange(at, at);
          return;
        }
        // A refusal said before is no longer true of the box.
        toast.dismiss(AMOUNT_REFUSED_TOAST);
        caret.current = at;
        onAmountChange(formatted);
      }}
      {...props}
    />
  );
}
