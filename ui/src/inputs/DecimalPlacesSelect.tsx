import { decimalPlaceOptions } from '@/engine';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/kit';

export interface DecimalPlacesSelectProps {
  id: string;
  value: number;
  onChange: (decimalPlaces: number) => void;
  placeholder: string;
  triggerClassName?: string;
}

/** Decimal places 0 to 4. */
export function DecimalPlacesSelect({ id, value, onChange, placeholder, triggerClassName = 'w-full' }: DecimalPlacesSelectProps) {
  return (
    <Select value={String(value)} onValueChange={(places) => onChange(Number(places))}>
      <SelectTrigger id={id} className={triggerClassName}>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {decimalPlaceOptions.map((places) => (
          <SelectItem key={places} value={String(places)}>
            {places}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
