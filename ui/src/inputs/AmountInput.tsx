import { useLayoutEffect, useRef, type ComponentProps } from 'react';
import { formatAmountInput } from '@/engine';
import { Input } from '@/kit';
import { caretAfterFormatting } from './amountCaret';

export type AmountInputProps = Omit<ComponentProps<'input'>, 'value' | 'onChange' | 'type'> & {
  value: string;
  decimalPlaces: number;
  /** Receives the typed text already formatted at the decimal places. */
  onAmountChange: (formatted: string) => void;
};

/** An amount box that groups thousands as the user types and keeps the caret where it was. */
export function AmountInput({ value, decimalPlaces, onAmountChange, ...props }: AmountInputProps) {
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
        const at = caretAfterFormatting(typed, event.target.selectionStart ?? typed.length, formatted);
        if (formatted === value) {
          // Nothing changes (a letter typed): no render follows, so put the text and caret back here.
          event.target.value = formatted;
          event.target.setSelectionRange(at, at);
          return;
        }
        caret.current = at;
        onAmountChange(formatted);
      }}
      {...props}
    />
  );
}
