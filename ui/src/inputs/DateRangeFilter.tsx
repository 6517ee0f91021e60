import { CalendarIcon } from 'lucide-react';
import type { DateRange } from 'react-day-picker';
import { Suspense } from 'react';
import { Button, Popover, PopoverContent, PopoverTrigger, cn } from '@/kit';
import { lazyScreen } from '@/kit/lazy-screen';
import { dateRangeLabel, parseIsoDate, toIsoDate } from './dateRange';

// The range calendar and its date library (about 100 KB) are fetched when a
// filter is first pointed at, focused or opened, not with the saved lists
// that show the filter: most visits to those lists never open it, and a
// script once run stays in the web process for good.
const loadCalendar = () => import('@/kit/calendar');
const Calendar = lazyScreen(loadCalendar, 'Calendar');
const fetchCalendar = () => void loadCalendar();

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
        <Button
          variant="outline"
          className={cn('justify-start font-normal', !from && 'text-muted-foreground', className)}
          onPointerEnter={fetchCalendar}
          onFocus={fetchCalendar}
        >
          <CalendarIcon />
          {dateRangeLabel(fromValue, toValue, placeholder)}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-auto p-0">
        <Suspense fallback={null}>
          <Calendar
            mode="range"
            numberOfMonths={2}
            defaultMonth={from}
            selected={selected}
            onSelect={(range) => onChange({ from: toIsoDate(range?.from), to: toIsoDate(range?.to) })}
          />
        </Suspense>
      </PopoverContent>
    </Popover>
  );
}
