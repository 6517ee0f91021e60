import './theme.css';

import { cleanup, render } from '@testing-library/react';
import { enGB } from 'react-day-picker/locale';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { Calendar } from './calendar';
import { Card, CardContent } from './card';

afterEach(cleanup);

const january = new Date(2026, 0, 1);

function day(label: string): HTMLElement {
  const button = document.querySelector<HTMLElement>(`[data-day="${label}"]`);
  if (!button) throw new Error(`no day ${label}`);
  return button;
}

const flags = (button: HTMLElement) =>
  ['data-selected-single', 'data-range-start', 'data-range-middle', 'data-range-end'].map(
    (name) => button.getAttribute(name),
  );

describe('Calendar', () => {
  it('marks the start, middle and end of a selected range', () => {
    render(
      <Calendar
        mode="range"
        locale={enGB}
        defaultMonth={january}
        selected={{ from: new Date(2026, 0, 5), to: new Date(2026, 0, 8) }}
      />,
    );
    expect(flags(day('05/01/2026'))).toEqual(['false', 'true', 'false', 'false']);
    expect(flags(day('06/01/2026'))).toEqual(['false', 'false', 'true', 'false']);
    expect(flags(day('07/01/2026'))).toEqual(['false', 'false', 'true', 'false']);
    expect(flags(day('08/01/2026'))).toEqual(['false', 'false', 'false', 'true']);
    expect(flags(day('09/01/2026'))).toEqual(['false', 'false', 'false', 'false']);
    const primary = 'rgb(10, 51, 87)';
    expect(getComputedStyle(day('05/01/2026')).backgroundColor).toBe(primary);
    expect(getComputedStyle(day('08/01/2026')).backgroundColor).toBe(primary);
    expect(getComputedStyle(day('06/01/2026')).backgroundColor).not.toBe(primary);
  });

  it('marks a single selected day and draws each day as a ghost icon button', () => {
    render(<Calendar mode="single" locale={enGB} defaultMonth={january} selected={new Date(2026, 0, 14)} />);
    const selected = day('14/01/2026');
    expect(flags(selected)).toEqual(['true', 'false', 'false', 'false']);
    expect(selected.getAttribute('data-slot')).toBe('button');
    expect(selected.getAttribute('data-variant')).toBe('ghost');
    expect(selected.getAttribute('data-size')).toBe('icon');
    expect(getComputedStyle(selected).backgroundColor).toBe('rgb(10, 51, 87)');
    expect(selected.getBoundingClientRect().height).toBe(28);
  });

  it('shows the days of the neighbouring months by default and hides them on request', () => {
    const { unmount } = render(<Calendar mode="single" locale={enGB} defaultMonth={january} />);
    expect(document.querySelector('[data-day="31/12/2025"]')).not.toBeNull();
    unmount();
    render(<Calendar mode="single" locale={enGB} defaultMonth={january} showOutsideDays={false} />);
    expect(document.querySelector('[data-day="31/12/2025"]')).toBeNull();
  });

  it('writes the day in the US short form when no locale is given', () => {
    render(<Calendar mode="single" defaultMonth={january} />);
    expect(document.querySelector('[data-day="1/14/2026"]')).not.toBeNull();
  });

  it('moves the keyboard focus onto the next day', async () => {
    render(<Calendar mode="single" locale={enGB} defaultMonth={january} />);
    await userEvent.click(day('14/01/2026'));
    await vi.waitFor(() => expect(document.activeElement).toBe(day('14/01/2026')));
    await userEvent.keyboard('{ArrowRight}');
    await vi.waitFor(() => expect(document.activeElement).toBe(day('15/01/2026')));
    await userEvent.keyboard('{ArrowDown}');
    await vi.waitFor(() => expect(document.activeElement).toBe(day('22/01/2026')));
  });

  it('lists the months by their short names in the drop-down caption', () => {
    render(<Calendar mode="single" locale={enGB} defaultMonth={january} captionLayout="dropdown" />);
    const options = [...document.querySelectorAll('select option')].map((option) => option.textContent);
    expect(options.slice(0, 3)).toEqual(['Jan', 'Feb', 'Mar']);
  });

  it('has the page background alone and none inside a card', () => {
    render(
      <>
        <Calendar mode="single" defaultMonth={january} data-testid="alone" />
        <Card>
          <CardContent>
            <Calendar mode="single" defaultMonth={january} />
          </CardContent>
        </Card>
      </>,
    );
    const [alone, inCard] = [...document.querySelectorAll<HTMLElement>('[data-slot="calendar"]')];
    expect(getComputedStyle(alone!).backgroundColor).toBe(getComputedStyle(document.body).backgroundColor);
    expect(getComputedStyle(inCard!).backgroundColor).toBe('rgba(0, 0, 0, 0)');
  });
});
