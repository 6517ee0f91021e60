import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RowStatusSelect } from './RowStatusSelect';

afterEach(cleanup);

const trigger = () => screen.getByRole('combobox', { name: 'Status of Acme' });

describe('a reconciliation row’s status select', () => {
  it('a press opens the list at once and a choice reports the new status', async () => {
    const onChange = vi.fn();
    render(<RowStatusSelect status="Issued" label="Status of Acme" pending={false} onChange={onChange} />);
    expect(trigger().textContent).toBe('Issued');
    expect(document.querySelector('[data-slot="select-content"]')).toBeNull();
    await userEvent.click(trigger());
    await userEvent.click(await screen.findByRole('option', { name: 'Honored' }));
    await vi.waitFor(() => expect(onChange).toHaveBeenCalledWith('Honored'));
  });

  it('opens from the keyboard too, and choosing the status it has reports nothing', async () => {
    const onChange = vi.fn();
    render(<RowStatusSelect status="Received" label="Status of Acme" pending={false} onChange={onChange} />);
    trigger().focus();
    await userEvent.keyboard('{Enter}');
    await vi.waitFor(() => expect(document.activeElement?.getAttribute('role')).toBe('option'));
    expect(document.activeElement?.textContent).toBe('Received');
    await userEvent.keyboard('{ArrowDown}');
    await vi.waitFor(() => expect(document.activeElement?.textContent).toBe('Delivered'));
    await userEvent.keyboard('{Enter}');
    await vi.waitFor(() => expect(onChange).toHaveBeenCalledWith('Delivered'));
    onChange.mockClear();
    await userEvent.click(await vi.waitFor(() => trigger()));
    await userEvent.click(await screen.findByRole('option', { name: 'Received' }));
    expect(onChange).not.toHaveBeenCalled();
  });

  it('while its change is on its way it is disabled beside a spinner', async () => {
    render(<RowStatusSelect status="Honored" label="Status of Acme" pending onChange={() => {}} />);
    expect((trigger() as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole('status', { name: 'Saving status' })).toBeTruthy();
  });
});
