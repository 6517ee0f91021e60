import { currencyTable } from '@/engine';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/kit';

export interface CurrencySelectProps {
  id: string;
  value: string;
  onChange: (code: string) => void;
  triggerClassName?: string;
}

/** The currencies the words are spelled in, each by its code, in the table's order. */
export function CurrencySelect({ id, value, onChange, triggerClassName = 'w-full' }: CurrencySelectProps) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} className={triggerClassName}>
        <SelectValue placeholder="Select currency" />
      </SelectTrigger>
      <SelectContent>
        {currencyTable.map((row) => (
          <SelectItem key={row.code} value={row.code}>
            {row.code}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
