import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { dateRangeLabel, parseIsoDate, toIsoDate } from './dateRange';

// West of Greenwich a date-only text read as UTC midnight is the day before.
describe.each(['Asia/Dubai', 'America/Los_Angeles'])('the date range in %s', (zone) => {
  const previous = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = zone;
  });
  afterAll(() => {
    process.env.TZ = previous;
  });

  it.each([
    ['2026-01-05', '2026-01-31', 'Jan 05, 2026 - Jan 31, 2026'],
    ['2026-01-05', '', 'Jan 05, 2026'],
    ['', '2026-01-31', 'Search by date'],
    ['2026-02-30', '', 'Search by date'],
    ['05/01/2026', '', 'Search by date'],
    ['', '', 'Search by date'],
  ])('from %j to %j reads %j', (from, to, label) => {
    expect(dateRangeLabel(from, to, 'Search by date')).toBe(label);
  });

  it('reads and writes the same calendar day', () => {
    const day = parseIsoDate('2026-03-29')!;
    expect([day.getFullYear(), day.getMonth(), day.getDate()]).toEqual([2026, 2, 29]);
    expect(toIsoDate(day)).toBe('2026-03-29');
    expect(toIsoDate(undefined)).toBe('');
  });
});
