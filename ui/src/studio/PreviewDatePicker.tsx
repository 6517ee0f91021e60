// The test preview's date: a button showing the "DD/MM/YYYY" text that opens
// a month panel from Monday. The panel closes only by a choice or the button,
// so a click elsewhere on the page while comparing the preview keeps it.

import { CalendarIcon, ChevronLeftIcon, ChevronRightIcon } from 'lucide-react';
import { useState } from 'react';
import {
  calendarMonthCells,
  calendarMonthTitle,
  formatChequeDate,
  isSameCalendarDay,
  localDate,
  parseChequeDate,
  today,
} from '@/engine/dates';
import { Button, Popover, PopoverContent, PopoverTrigger, cn } from '@/kit';

const WEEKDAYS = ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'];

export interface PreviewDatePickerProps {
  id?: string;
  value: string;
  onChange: (value: string) => void;
}

export function PreviewDatePicker({ id, value, onChange }: PreviewDatePickerProps) {
  const shown = parseChequeDate(value) ?? today();
  const [open, setOpen] = useState(false);
  const [month, setMonth] = useState(() => localDate(shown.getFullYear(), shown.getMonth(), 1));
  const turn = (step: number) => setMonth((current) => localDate(current.getFullYear(), current.getMonth() + step, 1));
  const choose = (day: Date) => {
    onChange(formatChequeDate(day));
    setMonth(localDate(day.getFullYear(), day.getMonth(), 1));
    setOpen(false);
  };
  return (
    <Popover open={open}>
      <PopoverTrigger asChild>
        <Button id={id} type="button" variant="outline" className="w-full justify-between" onClick={() => setOpen(!open)}>
          <span>{value === '' ? 'Select date' : value}</span>
          <CalendarIcon aria-hidden="true" />
        </Button>
      </PopoverTrigger>
      <PopoverContent
        className="w-[19rem]"
        align="start"
        onInteractOutside={(event) => event.preventDefault()}
        onEscapeKeyDown={(event) => event.preventDefault()}
      >
        <div className="flex items-center justify-between">
          <Button type="button" variant="ghost" size="icon-sm" aria-label="Previous month" onClick={() => turn(-1)}>
            <ChevronLeftIcon aria-hidden="true" />
          </Button>
          <span className="text-sm font-medium" aria-live="polite">
            {calendarMonthTitle(month)}
          </span>
          <Button type="button" variant="ghost" size="icon-sm" aria-label="Next month" onClick={() => turn(1)}>
            <ChevronRightIcon aria-hidden="true" />
          </Button>
        </div>
        <div role="grid" aria-label={calendarMonthTitle(month)} className="grid grid-cols-7 gap-1 text-center text-xs">
          {WEEKDAYS.map((day) => (
            <span key={day} role="columnheader" className="py-1 font-medium text-muted-foreground">
              {day}
            </span>
          ))}
          {calendarMonthCells(month).map((day, index) =>
            day === null ? (
              <span key={`blank-${index}`} />
            ) : (
              <button
                key={day.getDate()}
                type="button"
                role="gridcell"
                aria-selected={isSameCalendarDay(day, shown)}
                onClick={() => choose(day)}
                className={cn(
                  'rounded-md py-1.5 text-sm hover:bg-theme-50',
                  isSameCalendarDay(day, shown) && 'bg-theme-600 font-semibold text-white hover:bg-theme-600',
                )}
              >
                {day.getDate()}
              </button>
            ),
          )}
        </div>
      </PopoverContent>
    </Popover>
  );
}
