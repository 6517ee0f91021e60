import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { DateRangeFilter } from './DateRangeFilter';

afterEach(cleanup);

/** The first shown month's day button with this number (two months are shown). */
async function dayButton(dayOfMonth: number): Promise<HTMLElement> {
  return vi.waitFor(() => {
    const button = [...document.querySelectorAll<HTMLElement>('button[data-day]')].find(
      (candidate) => candidate.textContent === String(dayOfMonth) && !candidate.closest('[data-outside]'),
    );
    if (!button) throw new Error(`no day ${dayOfMonth} yet`);
    return button;
  });
}

describe('DateRangeFilter', () => {
  it('opens its calendar, fetched on first use, at the range and reports a moved end as ISO dates', async () => {
    const onChange = vi.fn();
    render(<DateRangeFilter fromValue="2026-01-05" toValue="2026-01-08" onChange={onChange} />);
    await userEvent.click(screen.getByRole('button', { name: 'Jan 05, 2026 - Jan 08, 2026' }));
    expect((await dayButton(5)).getAttribute('data-range-start')).toBe('true');
    expect(document.body.textContent).toContain('January 2026');
    await userEvent.click(await dayButton(10));
    expect(onChange).toHaveBeenLastCalledWith({ from: '2026-01-05', to: '2026-01-10' });
  });

  it('a second day picked before the screen has applied the first makes the range of both', async () => {
    // The screen holds the first pick back, as a list's non-urgent update still rendering does.
    const onChange = vi.fn();
    render(<DateRangeFilter fromValue="" toValue="" placeholder="Issue date" onChange={onChange} />);
    await userEvent.click(screen.getByRole('button', { name: 'Issue date' }));
    await userEvent.click(await dayButton(3));
    await userEvent.click(await dayButton(20));
    const [range] = onChange.mock.lastCall as [{ from: string; to: string }];
    expect([range.from.slice(-3), range.to.slice(-3)]).toEqual(['-03', '-20']);
    expect(range.from.slice(0, 7)).toBe(range.to.slice(0, 7));
  });

  it('once the screen has applied a pick, its values hold again: a reset from outside starts the next range afresh', async () => {
    const onChange = vi.fn();
    function Screen() {
      const [range, setRange] = useState({ from: '', to: '' });
      return (
        <>
          <DateRangeFilter
            fromValue={range.from}
            toValue={range.to}
            placeholder="Issue date"
            onChange={(next) => {
              onChange(next);
              setRange(next);
            }}
          />
          <button type="button" onClick={() => setRange({ from: '', to: '' })}>
            Reset
          </button>
        </>
      );
    }
    render(<Screen />);
    await userEvent.click(screen.getByRole('button', { name: 'Issue date' }));
    await userEvent.click(await dayButton(3));
    await userEvent.keyboard('{Escape}');
    await userEvent.click(screen.getByRole('button', { name: 'Reset' }));
    await userEvent.click(screen.getByRole('button', { name: 'Issue date' }));
    await userEvent.click(await dayButton(20));
    const [range] = onChange.mock.lastCall as [{ from: string; to: string }];
    expect(range.from.slice(-3)).toBe('-20');
  });

  it('a filter that is only pointed at fetches the calendar and opens as before', async () => {
    const onChange = vi.fn();
    render(<DateRangeFilter fromValue="" toValue="" placeholder="Created date" onChange={onChange} />);
    const trigger = screen.getByRole('button', { name: 'Created date' });
    await userEvent.hover(trigger);
    await userEvent.click(trigger);
    await userEvent.click(await dayButton(12));
    const [range] = onChange.mock.lastCall as [{ from: string; to: string }];
    expect(range.from).toMatch(/^\d{4}-\d{2}-12$/);
  });
});
