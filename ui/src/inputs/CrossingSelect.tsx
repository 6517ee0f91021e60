import { crossingOptions } from '@/engine';
import { SelectUntilUsed, cn } from '@/kit';

export interface CrossingSelectProps {
  value: string;
  onChange: (value: string) => void;
  id?: string;
  hideChevron?: boolean;
  triggerClassName?: string;
  'aria-label'?: string;
}

/** The crossing of a cheque; drawn as its trigger until first used, since a job table draws one per row in view. */
export function CrossingSelect({ value, onChange, id, hideChevron = false, triggerClassName, ...rest }: CrossingSelectProps) {
  return (
    <SelectUntilUsed
      id={id}
      aria-label={rest['aria-label']}
      value={value}
      options={crossingOptions}
      onValueChange={onChange}
      placeholder="Select crossing"
      hideChevron={hideChevron}
      className={cn('w-full', triggerClassName)}
    />
  );
}
