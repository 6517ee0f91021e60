import type { Month } from 'date-fns';
import { ChevronDownIcon, ChevronLeftIcon, ChevronRightIcon } from 'lucide-react';
import { createContext, useContext, useEffect, useRef, type ComponentProps } from 'react';
import { DayPicker, getDefaultClassNames, type Chevron, type DayButton } from 'react-day-picker';

import { Button, buttonVariants } from './button';
import { cn } from './merge-class-names';

// The day buttons write their date in the calendar's locale (`data-day`);
// without one the calendar itself speaks US English, so the marks do too.
const LocaleCodeContext = createContext<string>('en-US');

export type CalendarProps = ComponentProps<typeof DayPicker> & {
  /** The Button variant of the previous- and next-month buttons. */
  buttonVariant?: ComponentProps<typeof Button>['variant'];
};

export function Calendar({
  className,
  classNames,
  showOutsideDays = true,
  captionLayout = 'label',
  buttonVariant = 'ghost',
  locale,
  formatters,
  components,
  ...props
}: CalendarProps) {
  const defaults = getDefaultClassNames();
  return (
    <LocaleCodeContext.Provider value={locale?.code ?? 'en-US'}>
      <DayPicker
        showOutsideDays={showOutsideDays}
        captionLayout={captionLayout}
        locale={locale}
        className={cn(
          'group/calendar bg-background p-3 [--cell-radius:var(--radius-md)] [--cell-size:calc(var(--spacing)*7)] [[data-slot=card-content]_&]:bg-transparent [[data-slot=popover-content]_&]:bg-transparent',
          String.raw`rtl:**:[.rdp-button\_next>svg]:rotate-180`,
          String.raw`rtl:**:[.rdp-button\_previous>svg]:rotate-180`,
          className,
        )}
        formatters={{
          formatMonthDropdown: (month, dateLocale) =>
            dateLocale.localize?.month(month as Month, { width: 'abbreviated' }) ?? String(month + 1),
          ...formatters,
        }}
        classNames={{
          root: cn('w-fit', defaults.root),
          months: cn('relative flex flex-col gap-4 md:flex-row', defaults.months),
          month: cn('flex w-full flex-col gap-4', defaults.month),
          nav: cn('absolute inset-x-0 top-0 flex w-full items-center justify-between gap-1', defaults.nav),
          button_previous: cn(
            buttonVariants({ variant: buttonVariant }),
            'size-(--cell-size) p-0 select-none aria-disabled:opacity-50',
            defaults.button_previous,
          ),
          button_next: cn(
            buttonVariants({ variant: buttonVariant }),
            'size-(--cell-size) p-0 select-none aria-disabled:opacity-50',
            defaults.button_next,
          ),
          month_caption: cn(
            'flex h-(--cell-size) w-full items-center justify-center px-(--cell-size)',
            defaults.month_caption,
          ),
          dropdowns: cn(
            'flex h-(--cell-size) w-full items-center justify-center gap-1.5 text-sm font-medium',
            defaults.dropdowns,
          ),
          dropdown_root: cn('relative rounded-(--cell-radius)', defaults.dropdown_root),
          dropdown: cn('absolute inset-0 bg-popover opacity-0', defaults.dropdown),
          caption_label: cn(
            'font-medium select-none',
            captionLayout === 'label'
              ? 'text-sm'
              : 'flex items-center gap-1 rounded-(--cell-radius) text-sm [&>svg]:size-3.5 [&>svg]:text-muted-foreground',
            defaults.caption_label,
          ),
          month_grid: 'w-full border-collapse',
          weekdays: cn('flex', defaults.weekdays),
          weekday: cn(
            'flex-1 rounded-(--cell-radius) text-[0.8rem] font-normal text-muted-foreground select-none',
            defaults.weekday,
          ),
          week: cn('mt-2 flex w-full', defaults.week),
          week_number_header: cn('w-(--cell-size) select-none', defaults.week_number_header),
          week_number: cn('text-[0.8rem] text-muted-foreground select-none', defaults.week_number),
          day: cn(
            'group/day relative aspect-square h-full w-full rounded-(--cell-radius) p-0 text-center select-none [&:last-child[data-selected=true]_button]:rounded-r-(--cell-radius)',
            props.showWeekNumber
              ? '[&:nth-child(2)[data-selected=true]_button]:rounded-l-(--cell-radius)'
              : '[&:first-child[data-selected=true]_button]:rounded-l-(--cell-radius)',
            defaults.day,
          ),
          range_start: cn(
            'relative isolate z-0 rounded-l-(--cell-radius) bg-muted after:absolute after:inset-y-0 after:right-0 after:w-4 after:bg-muted',
            defaults.range_start,
          ),
          range_middle: cn('rounded-none', defaults.range_middle),
          range_end: cn(
            'relative isolate z-0 rounded-r-(--cell-radius) bg-muted after:absolute after:inset-y-0 after:left-0 after:w-4 after:bg-muted',
            defaults.range_end,
          ),
          today: cn(
            'rounded-(--cell-radius) bg-muted text-foreground data-[selected=true]:rounded-none',
            defaults.today,
          ),
          outside: cn('text-muted-foreground aria-selected:text-muted-foreground', defaults.outside),
          disabled: cn('text-muted-foreground opacity-50', defaults.disabled),
          hidden: cn('invisible', defaults.hidden),
          ...classNames,
        }}
        components={{
          Root: CalendarRoot,
          Chevron: CalendarChevron,
          DayButton: CalendarDayButton,
          ...components,
        }}
        {...props}
      />
    </LocaleCodeContext.Provider>
  );
}

// The part components are module-level so that their identity is stable:
// a component made inside render would remount every day on each render.
function CalendarRoot({ className, ...props }: ComponentProps<'div'>) {
  return <div data-slot="calendar" className={cn(className)} {...props} />;
}

function CalendarChevron({ className, orientation }: ComponentProps<typeof Chevron>) {
  const Icon =
    orientation === 'left' ? ChevronLeftIcon : orientation === 'right' ? ChevronRightIcon : ChevronDownIcon;
  return <Icon className={cn('size-4', className)} />;
}

type CalendarDayButtonProps = ComponentProps<typeof DayButton>;

function CalendarDayButton({ className, day, modifiers, ...props }: CalendarDayButtonProps) {
  const localeCode = useContext(LocaleCodeContext);
  const ref = useRef<HTMLButtonElement>(null);
  // Our own day button replaces the library's, so it must take the focus
  // itself when keyboard navigation moves to this day.
  useEffect(() => {
    if (modifiers.focused) ref.current?.focus();
  }, [modifiers.focused]);
  const inRange = modifiers.range_start || modifiers.range_end || modifiers.range_middle;
  return (
    <Button
      ref={ref}
      variant="ghost"
      size="icon"
      data-day={day.date.toLocaleDateString(localeCode)}
      data-selected-single={Boolean(modifiers.selected && !inRange)}
      data-range-start={Boolean(modifiers.range_start)}
      data-range-end={Boolean(modifiers.range_end)}
      data-range-middle={Boolean(modifiers.range_middle)}
      className={cn(
        'relative isolate z-10 flex aspect-square size-auto w-full min-w-(--cell-size) flex-col gap-1 border-0 leading-none font-normal group-data-[focused=true]/day:relative group-data-[focused=true]/day:z-10 group-data-[focused=true]/day:border-ring group-data-[focused=true]/day:ring-[3px] group-data-[focused=true]/day:ring-ring/50 data-[range-end=true]:rounded-(--cell-radius) data-[range-end=true]:bg-primary data-[range-end=true]:text-primary-foreground data-[range-middle=true]:rounded-none data-[range-middle=true]:bg-muted data-[range-middle=true]:text-foreground data-[range-start=true]:rounded-(--cell-radius) data-[range-start=true]:bg-primary data-[range-start=true]:text-primary-foreground data-[selected-single=true]:bg-primary data-[selected-single=true]:text-primary-foreground [&>span]:text-xs [&>span]:opacity-70',
        className,
      )}
      {...props}
    />
  );
}
