import { CalendarIcon } from 'lucide-react';
import type { DateRange } from 'react-day-picker';
import { Button, Calendar, Popover, PopoverContent, PopoverTrigger, cn } from '@/kit';
import { dateRangeLabel, parseIsoDate, toIsoDate } from './dateRange';

export interface DateRangeFilterProps {
  /** "yyyy-MM-dd", or empty. */
  fromValue: string;
  toValue: string;
  placeholder?: string;
  className?: string;
  onChange: (range: { from: string; to: string }) => void;
}

/** A button with a two-month range calendar. */
export function DateRangeFilter({ fromValue, toValue, placeholder = 'Pick a date range', className, onChange }: DateRangeFilterProps) {
  const from = parseIsoDate(fromValue);
  const to = parseIsoDate(toValue);
  const selected: DateRange | undefined = from || to ? { from, to } : undefined;
  return (
    <Popover>
      <PopoverTrigger asChild>
        <Button variant="outline" className={cn('justify-start font-normal', !from && 'text-muted-foreground', className)}>
          <CalendarIcon />
          {dateRangeLabel(fromValue, toValue, placeholder)}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-auto p-0">
        <Calendar
          mode="range"
          numberOfMonths={2}
          defaultMonth={from}
          selected={selected}
          onSelect={(range) => onChange({ from: toIsoDate(range?.from), to: toIsoDate(range?.to) })}
        />
      </PopoverContent>
    </Popover>
  );
}
