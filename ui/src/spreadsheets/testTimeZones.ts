import { afterAll, beforeAll, describe } from 'vitest';

/**
 * A block of tests run twice: in Dubai, which never shifts its clocks, and in
 * Los Angeles, which does and lies behind UTC (a date read as UTC midnight
 * lands on the day before there).
 */
export function describeInTimeZones(title: string, body: () => void): void {
  describe.each(['Asia/Dubai', 'America/Los_Angeles'])(title, (zone) => {
    const previous = process.env.TZ;
    beforeAll(() => {
      process.env.TZ = zone;
    });
    afterAll(() => {
      process.env.TZ = previous;
    });
    body();
  });
}
