import { CalendarIcon } from 'lucide-react';
import type { DateRange } from 'react-day-picker';
import { Suspense, useState } from 'react';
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
  // The calendar shows each pick at once. The screens apply a range to their
  // lists as a non-urgent update, and a second click that comes before that
  // update has rendered (a busy machine, a long list) would otherwise start
  // the range again from its own day and lose the first. A pick stands until
  // the values handed in next change: from then on they hold, whether they
  // are the pick itself or a reset from outside.
  const values = `${fromValue}|${toValue}`;
  const [pick, setPick] = useState<{ range: DateRange | undefined } | null>(null);
  const [pickedOver, setPickedOver] = useState(values);
  if (pickedOver !== values) {
    setPickedOver(values);
    setPick(null);
  }
  const selected: DateRange | undefined = pick !== null ? pick.range : from || to ? { from, to } : undefined;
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
            onSelect={(range) => {
              setPick({ range });
              onChange({ from: toIsoDate(range?.from), to: toIsoDate(range?.to) });
            }}
          />
        </Suspense>
      </PopoverContent>
    </Popover>
  );
}
