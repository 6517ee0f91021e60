import { CalendarIcon, CheckIcon, ChevronLeftIcon, ChevronRightIcon } from 'lucide-react';
import { useCallback, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import {
  calendarMonthCells,
  calendarMonthTitle,
  formatChequeDate,
  isSameCalendarDay,
  localDate,
  parseChequeDate,
  today as todayDate,
} from '@/engine';
import { Button, Input, cn } from '@/kit';
import { useFloatingPanel } from './useFloatingPanel';

export const DATE_PANEL_ID = 'preview-date-picker-popover';
const PANEL_WIDTH_PX = 304;
const FALLBACK_PANEL_HEIGHT_PX = 420;
const WEEKDAYS = ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'];

export interface DatePickerPopoverProps {
  /** "DD/MM/YYYY", or empty. */
  value: string;
  onChange: (value: string) => void;
  hideIcon?: boolean;
  triggerClassName?: string;
  id?: string;
  'aria-label'?: string;
}

const firstOfMonth = (date: Date) => localDate(date.getFullYear(), date.getMonth(), 1);

/** A cheque date typed as DD/MM/YYYY or picked from a Monday-first month. */
export function DatePickerPopover({ value, onChange, hideIcon = false, triggerClassName, id, ...rest }: DatePickerPopoverProps) {
  const triggerRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const [open, setOpen] = useState(false);
  const [month, setMonth] = useState(() => firstOfMonth(parseChequeDate(value) ?? todayDate()));
  const [editText, setEditText] = useState(value);

  const close = useCallback(() => setOpen(false), []);
  const placement = useFloatingPanel({
    open,
    triggerRef,
    panelRef,
    align: 'end',
    fallbackHeight: FALLBACK_PANEL_HEIGHT_PX,
    width: PANEL_WIDTH_PX,
    onOutsidePress: close,
  });

  const highlighted = parseChequeDate(value) ?? todayDate();
  const editParses = parseChequeDate(editText) !== undefined;

  const toggle = () => {
    if (open) {
      setOpen(false);
      return;
    }
    setEditText(value);
    const parsed = parseChequeDate(value);
    if (parsed) setMonth(firstOfMonth(parsed));
    setOpen(true);
  };

  /** Reports a typed date that reads; a text that does not falls back to the value. */
  const commit = (): boolean => {
    const parsed = parseChequeDate(editText);
    if (!parsed) {
      setEditText(value);
      return false;
    }
    const text = formatChequeDate(parsed);
    setEditText(text);
    onChange(text);
    setMonth(firstOfMonth(parsed));
    return true;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    if (commit()) setOpen(false);
  };

  const pick = (day: Date) => {
    onChange(formatChequeDate(day));
    setMonth(firstOfMonth(day));
    setOpen(false);
  };

  // Read only while open: a layout read in every row's render makes the browser lay out the table again and again.
  const trigger = open ? triggerRef.current?.getBoundingClientRect() : undefined;
  const hiddenLeft = trigger ? Math.max(16, trigger.right - PANEL_WIDTH_PX) : 0;
  const hiddenTop = trigger ? trigger.bottom + 8 : 0;

  return (
    <>
      <Button
        ref={triggerRef}
        id={id}
        type="button"
        variant="outline"
        aria-label={rest['aria-label']}
        aria-expanded={open}
        className={cn('w-full justify-between font-normal', triggerClassName)}
        onClick={toggle}
      >
        <span className={cn('truncate', value === '' && 'text-muted-foreground')}>{value === '' ? 'Select date' : value}</span>
        {hideIcon ? null : <CalendarIcon className="opacity-60" />}
      </Button>
      {open && typeof document !== 'undefined'
        ? createPortal(
            <div
              ref={panelRef}
              data-placed={placement ? 'true' : 'false'}
              id={DATE_PANEL_ID}
              className="fixed z-[80] flex flex-col gap-3 rounded-2xl border border-border bg-popover p-3 text-sm text-popover-foreground shadow-md"
              style={{
                width: PANEL_WIDTH_PX,
                top: placement?.top ?? hiddenTop,
                left: placement?.left ?? hiddenLeft,
                // Hidden by opacity until placed: a hidden visibility would pass to
                // its buttons, whose transitions then keep them hidden a moment longer.
                opacity: placement ? 1 : 0,
                pointerEvents: placement ? undefined : 'none',
              }}
            >
              <div className="relative">
                <Input
                  placeholder="DD/MM/YYYY"
                  aria-label="Cheque date"
                  value={editText}
                  onChange={(event) => setEditText(event.target.value)}
                  onBlur={() => commit()}
                  onKeyDown={onKeyDown}
                  className="h-8 pr-10"
                />
                <Button
                  type="button"
                  size="icon-xs"
                  aria-label="Save date"
                  className="absolute top-1 right-1 rounded-full"
                  disabled={!editParses}
                  // The press must not take the focus from the input first.
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => {
                    if (commit()) setOpen(false);
                  }}
                >
                  <CheckIcon />
                </Button>
              </div>
              <div className="flex items-center justify-between">
                <Button
                  type="button"
                  variant="ghost"
                  size="icon-sm"
                  aria-label="Previous month"
                  onClick={() => setMonth(localDate(month.getFullYear(), month.getMonth() - 1, 1))}
                >
                  <ChevronLeftIcon />
                </Button>
                <span className="font-medium" aria-live="polite">
                  {calendarMonthTitle(month)}
                </span>
                <Button
                  type="button"
                  variant="ghost"
                  size="icon-sm"
                  aria-label="Next month"
                  onClick={() => setMonth(localDate(month.getFullYear(), month.getMonth() + 1, 1))}
                >
                  <ChevronRightIcon />
                </Button>
              </div>
              <div role="group" aria-label={calendarMonthTitle(month)} className="grid grid-cols-7 gap-1 text-center">
                {WEEKDAYS.map((day) => (
                  <span key={day} className="text-xs text-muted-foreground">
                    {day}
                  </span>
                ))}
                {calendarMonthCells(month).map((day, index) =>
                  day ? (
                    <Button
                      key={index}
                      type="button"
                      size="icon-sm"
                      variant={isSameCalendarDay(day, highlighted) ? 'default' : 'ghost'}
                      aria-label={formatChequeDate(day)}
                      aria-pressed={isSameCalendarDay(day, highlighted)}
                      onClick={() => pick(day)}
                    >
                      {day.getDate()}
                    </Button>
                  ) : (
                    <span key={index} data-empty-day="" />
                  ),
                )}
              </div>
            </div>,
            document.body,
          )
        : null}
    </>
  );
}
