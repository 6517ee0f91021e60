import { useId, useLayoutEffect, useRef, useState, type ComponentProps } from 'react';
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

/** Said under an amount box whose typed or pasted text held a minus sign. */
export const MINUS_SIGN_NOTE = 'Amounts are positive: the minus sign was left out.';

// The hyphen-minus of a keyboard and the other minus signs a pasted figure
// may carry (the minus sign, the small and the full-width hyphen-minus), as
// the spreadsheet imports read them.
const MINUS_SIGN = /[-\u2212\uFE63\uFF0D]/;

/** Whether an amount text holds a part below a hundredth, which the amount in words cannot name. */
export function hasSubHundredth(text: string, decimalPlaces: number): boolean {
  const amount = parseAmount(text, decimalPlaces);
  return amount !== undefined && minorInHundredths(amount.minor, decimalPlaces) === undefined;
}

/**
 * An amount box that groups thousands as the user types and keeps the caret
 * where it was. At 3 or 4 decimal places it refuses a keystroke that would
 * give a part below a hundredth, and says why. A minus sign typed or pasted
 * is left out, as every amount is positive, and the box says so under it.
 * The note stays while the user types on in that visit to the box (the
 * figure after the sign) and after the box is left; it goes when the user
 * changes the amount on a later visit, empties the box, or the form puts
 * another amount in (a reset, another number of decimal places).
 */
export function AmountInput({ value, decimalPlaces, currencyCode, onAmountChange, className, onFocus, ...props }: AmountInputProps) {
  const ref = useRef<HTMLInputElement>(null);
  const caret = useRef<number | null>(null);
  const noteId = useId();
  // Counts the user's visits to the box: a note belongs to the visit its sign was typed in.
  const visit = useRef(0);
  // The note while it stands: its visit, and the amount the box last gave the form.
  const [signNote, setSignNote] = useState<{ visit: number; amount: string } | null>(null);
  if (signNote !== null && signNote.amount !== value) setSignNote(null);
  const noted = signNote !== null;

  /** The note after a change of the box to `formatted`, typed from `typed`. */
  const noteAfter = (typed: string, formatted: string) => {
    if (MINUS_SIGN.test(typed)) setSignNote({ visit: visit.current, amount: formatted });
    else if (signNote !== null) {
      setSignNote(formatted === '' || signNote.visit !== visit.current ? null : { ...signNote, amount: formatted });
    }
  };

  useLayoutEffect(() => {
    const input = ref.current;
    if (caret.current === null || !input || document.activeElement !== input) return;
    input.setSelectionRange(caret.current, caret.current);
    caret.current = null;
  });

  const describedBy = [props['aria-describedby'], noted ? noteId : null].filter(Boolean).join(' ') || undefined;
  return (
    <div data-slot="amount-input" className="flex w-full min-w-0 flex-col gap-1">
      <Input
        ref={ref}
        type="text"
        inputMode="decimal"
        autoComplete="off"
        value={value}
        className={className}
        {...props}
        aria-describedby={describedBy}
        onFocus={(event) => {
          visit.current += 1;
          onFocus?.(event);
        }}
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
          noteAfter(typed, formatted);
          if (formatted === value) {
            // Nothing changes (a letter or a sign typed): the value React holds is the same, so put the text and caret back here.
            event.target.value = formatted;
            event.target.setSelectionRange(at, at);
            return;
          }
          // A refusal said before is no longer true of the box.
          toast.dismiss(AMOUNT_REFUSED_TOAST);
          caret.current = at;
          onAmountChange(formatted);
        }}
      />
      {/* It wraps within its cell: the forms' table cells keep their texts on one line. */}
      {noted ? (
        <p id={noteId} role="status" data-slot="amount-sign-note" className="text-xs leading-snug whitespace-normal text-destructive">
          {MINUS_SIGN_NOTE}
        </p>
      ) : null}
    </div>
  );
}
