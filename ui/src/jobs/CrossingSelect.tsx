import { crossingOptions } from '@/engine';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue, cn } from '@/kit';

export interface CrossingSelectProps {
  value: string;
  onChange: (value: string) => void;
  id?: string;
  hideChevron?: boolean;
  triggerClassName?: string;
  'aria-label'?: string;
}

export function CrossingSelect({ value, onChange, id, hideChevron = false, triggerClassName, ...rest }: CrossingSelectProps) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} hideChevron={hideChevron} className={cn('w-full', triggerClassName)} aria-label={rest['aria-label']}>
        <SelectValue placeholder="Select crossing" />
      </SelectTrigger>
      <SelectContent>
        {crossingOptions.map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
