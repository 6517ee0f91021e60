import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/kit';

export const NO_CHEQUE_NUMBER = '__none__';

export interface ChequeNumberSelectProps {
  id?: string;
  /** The chosen number as text; empty is no number. */
  value: string;
  /** Every number offered, ascending. */
  choices: readonly number[];
  onChange: (value: string) => void;
}

/** "No cheque number" and every number of the range, used or not. */
export function ChequeNumberSelect({ id, value, choices, onChange }: ChequeNumberSelectProps) {
  const empty = choices.length === 0;
  return (
    // Without a range the trigger says why it is disabled instead of standing on "No cheque number".
    <Select value={empty ? '' : value === '' ? NO_CHEQUE_NUMBER : value} onValueChange={(next) => onChange(next === NO_CHEQUE_NUMBER ? '' : next)} disabled={empty}>
      <SelectTrigger id={id} aria-label="Cheque No" className="w-full">
        <SelectValue placeholder={empty ? 'Set cheque range in chequebook' : 'Select cheque number'} />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={NO_CHEQUE_NUMBER}>No cheque number</SelectItem>
        {choices.map((number) => (
          <SelectItem key={number} value={String(number)}>
            {number}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
