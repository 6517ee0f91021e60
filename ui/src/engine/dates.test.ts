import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { applyCaseMode } from './case-mode';
import {
  calendarMonthCells,
  calendarMonthTitle,
  formatChequeDate,
  formatDateForField,
  formatDisplayDate,
  formatTimestampDay,
  isSameCalendarDay,
  localDate,
  parseChequeDate,
} from './dates';
import { addMonthsClamped } from './series';

// Cheque dates are local. Dubai never shifts its clocks; Santiago starts
// summer time at midnight, so a local midnight may not exist there.
const ZONES = ['Asia/Dubai', 'America/Santiago'];

describe.each(ZONES)('cheque dates in %s', (zone) => {
  const previous = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = zone;
  });
  afterAll(() => {
    process.env.TZ = previous;
  });

  it('runs in the zone it names', () => {
    expect(new Date(2026, 0, 15).getTimezoneOffset()).toBe(zone === 'Asia/Dubai' ? -240 : 180);
  });

  it('shows a day first with the short English month, whatever the locale', () => {
    expect(formatDisplayDate(localDate(2026, 11, 16))).toBe('16 Dec 2026');
    expect(formatDisplayDate(localDate(2026, 8, 1))).toBe('01 Sep 2026');
    expect(formatDisplayDate(localDate(50, 0, 5))).toBe('05 Jan 0050');
    // A stored time is shown as the local day it fell on.
    expect(formatTimestampDay('2026-12-16T21:30:00.000Z')).toBe(zone === 'Asia/Dubai' ? '17 Dec 2026' : '16 Dec 2026');
    for (const unread of ['', 'not a date', undefined, 42]) expect(formatTimestampDay(unread)).toBe('');
  });

  it.each([
    ['29/02/2028', [2028, 1, 29]],
    ['05/03/2026', [2026, 2, 5]],
    ['06/09/2026', [2026, 8, 6]],
    ['01/01/0050', [50, 0, 1]],
  ] as const)('reads %s as its local date', (text, [year, month, day]) => {
    const date = parseChequeDate(text)!;
    expect([date.getFullYear(), date.getMonth(), date.getDate()]).toEqual([year, month, day]);
    expect(formatChequeDate(date)).toBe(text);
  });

  it.each(['31/04/2026', '29/02/2025', '29/02/2027', '00/01/2026', '01/13/2026', '1/02/2026', '01-02-2026', '', '01/02/2026 '])(
    'answers nothing for %j',
    (text) => {
      expect(parseChequeDate(text)).toBeUndefined();
    },
  );

  it.each([
    ['yyyy-mm-dd', '2026-03-05'],
    ['mm/dd/yyyy', '03/05/2026'],
    ['dd-mm-yyyy', '05-03-2026'],
    ['dd/mm/yyyy', '05/03/2026'],
    [undefined, '05/03/2026'],
    ['weird', '05/03/2026'],
  ])('prints 05/03/2026 in the format %s as %s', (format, expected) => {
    expect(formatDateForField('05/03/2026', format)).toBe(expected);
  });

  it('prints a text that is no cheque date as stored', () => {
    expect(formatDateForField('next Friday', 'yyyy-mm-dd')).toBe('next Friday');
  });

  it('lays out a month for a Monday-first grid', () => {
    const february = calendarMonthCells(localDate(2027, 1, 10));
    expect(february).toHaveLength(28);
    expect(february.every((cell) => cell !== null)).toBe(true);
    const march = calendarMonthCells(localDate(2026, 2, 20));
    expect(march).toHaveLength(42);
    expect(march.slice(0, 6)).toEqual([null, null, null, null, null, null]);
    expect(march[6]!.getDate()).toBe(1);
    const september = calendarMonthCells(localDate(2026, 8, 1));
    expect(september.filter((cell) => cell !== null).map((cell) => cell!.getDate())).toEqual(
      Array.from({ length: 30 }, (_, i) => i + 1),
    );
  });

  it('titles a month and compares calendar days', () => {
    expect(calendarMonthTitle(localDate(2026, 3, 9))).toBe('April 2026');
    expect(isSameCalendarDay(new Date(2026, 3, 9, 23, 59), localDate(2026, 3, 9))).toBe(true);
    expect(isSameCalendarDay(localDate(2026, 3, 9), localDate(2025, 3, 9))).toBe(false);
  });

  it.each([
    ['31/01/2026', 1, '28/02/2026'],
    ['31/01/2026', 2, '31/03/2026'],
    ['31/01/2026', 3, '30/04/2026'],
    ['29/02/2028', 12, '28/02/2029'],
    ['15/01/2026', -1, '15/12/2025'],
    ['31/03/2026', -13, '28/02/2025'],
    ['06/08/2026', 1, '06/09/2026'],
  ] as const)('adds months to %s: %d gives %s', (start, months, expected) => {
    expect(formatChequeDate(addMonthsClamped(parseChequeDate(start)!, months))).toBe(expected);
  });
});

describe('applyCaseMode', () => {
  it.each([
    ['  blue  RIVER ', 'capitalize', 'Blue River'],
    [' ', 'capitalize', ''],
    [' ', 'upper', ' '],
    ['', 'upper', ''],
    ['straße', 'upper', 'STRASSE'],
    ['İSTANBUL', 'lower', 'i̇stanbul'],
    ['Mixed Text', 'lower', 'mixed text'],
    ['Mixed Text', undefined, 'Mixed Text'],
    ['Mixed Text', 'title', 'Mixed Text'],
    ['éCOLE  ñandú', 'capitalize', 'École Ñandú'],
  ])('%j under %s gives %j', (text, mode, expected) => {
    expect(applyCaseMode(text, mode)).toBe(expected);
  });
});
