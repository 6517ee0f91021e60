import { cleanup, render, screen, within } from '@testing-library/react';
import { userEvent } from '@vitest/browser/context';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import '@/kit/theme.css';
import { formatChequeDate, today } from '@/engine';
import { AddPayeeDialog } from './AddPayeeDialog';
import { CrossingSelect } from './CrossingSelect';
import { DATE_PANEL_ID, DatePickerPopover } from './DatePickerPopover';
import { filterPayees, findSavedPayeeId } from './payeeNames';
import { PayeePicker } from './PayeePicker';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const payees = [
  { id: 'p1', name: 'ACME Co Ltd' },
  { id: 'p2', name: 'Cafe Nour' },
];

function DateHarness({ start, onChange = () => {} }: { start: string; onChange?: (value: string) => void }) {
  const [value, setValue] = useState(start);
  return (
    <DatePickerPopover
      aria-label="Cheque date"
      value={value}
      onChange={(next) => {
        setValue(next);
        onChange(next);
      }}
    />
  );
}

const panel = () => document.getElementById(DATE_PANEL_ID);
// Placed (and shown) on the frame after opening.
const shown = async () => vi.waitFor(() => expect(panel()?.dataset.placed).toBe('true'));

describe('DatePickerPopover', () => {
  it('lays out February 2026 from Monday: six blank cells, five rows, the value highlighted', async () => {
    render(<DateHarness start="10/02/2026" />);
    await userEvent.click(screen.getByRole('button', { name: 'Cheque date' }));
    await shown();
    const grid = within(panel()!).getByRole('group', { name: 'February 2026' });
    const cells = [...grid.children].slice(7);
    expect(cells.slice(0, 6).every((cell) => cell.hasAttribute('data-empty-day'))).toBe(true);
    expect(cells[6]!.textContent).toBe('1');
    expect(cells.length / 7).toBe(5);
    expect(within(grid).getByRole('button', { name: '10/02/2026' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('refuses single digits and days that do not exist; leaving the input restores the value', async () => {
    const changes: string[] = [];
    render(<DateHarness start="10/02/2026" onChange={(value) => changes.push(value)} />);
    await userEvent.click(screen.getByRole('button', { name: 'Cheque date' }));
    await shown();
    const input = within(panel()!).getByPlaceholderText('DD/MM/YYYY');
    const save = within(panel()!).getByRole('button', { name: 'Save date' });
    for (const typed of ['1/2/2026', '31/02/2026']) {
      await userEvent.clear(input);
      await userEvent.type(input, typed);
      expect((save as HTMLButtonElement).disabled).toBe(true);
    }
    await userEvent.click(within(panel()!).getByRole('button', { name: 'Next month' }));
    expect((input as HTMLInputElement).value).toBe('10/02/2026');
    await userEvent.clear(input);
    await userEvent.type(input, '05/03/2026{Enter}');
    expect(changes).toEqual(['05/03/2026']);
    expect(panel()).toBeNull();
    expect(screen.getByRole('button', { name: 'Cheque date' }).textContent).toBe('05/03/2026');
  });

  it('with no value shows "Select date" and highlights today', async () => {
    render(<DateHarness start="" />);
    const trigger = screen.getByRole('button', { name: 'Cheque date' });
    expect(trigger.textContent).toBe('Select date');
    await userEvent.click(trigger);
    await shown();
    expect(within(panel()!).getByRole('button', { name: formatChequeDate(today()) }).getAttribute('aria-pressed')).toBe('true');
  });

  it('opens upwards near the bottom of the window and closes on a press outside', async () => {
    render(
      <div style={{ height: window.innerHeight, display: 'flex', flexDirection: 'column', justifyContent: 'flex-end', paddingBottom: 40, paddingLeft: 400, boxSizing: 'border-box' }}>
        <DateHarness start="10/02/2026" />
      </div>,
    );
    const trigger = screen.getByRole('button', { name: 'Cheque date' });
    await userEvent.click(trigger);
    await shown();
    expect(panel()!.getBoundingClientRect().bottom).toBeLessThanOrEqual(trigger.getBoundingClientRect().top);
    await userEvent.click(document.body);
    expect(panel()).toBeNull();
  });
});

function PickerHarness({ start, onSavePayee }: { start: string; onSavePayee: (input: { name: string }) => Promise<boolean> }) {
  const [payee, setPayee] = useState(start);
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  return (
    <PayeePicker
      triggerId="pay-to"
      payees={payees}
      filteredPayees={filterPayees(payees, query)}
      normalizedPayee={payee.trim().replace(/\s+/g, ' ')}
      selectedSavedPayeeId={findSavedPayeeId(payees, payee)}
      isOpen={open}
      setIsOpen={setOpen}
      payeeQuery={query}
      setPayeeQuery={setQuery}
      setPayee={setPayee}
      onSavePayee={onSavePayee}
    />
  );
}

const payeeList = async () =>
  vi.waitFor(() => expect(document.querySelector<HTMLElement>('[data-slot="payee-picker-panel"]')?.dataset.placed).toBe('true'));

describe('PayeePicker and AddPayeeDialog', () => {
  it('finds a payee by a query of other case and blanks, and marks the chosen one', async () => {
    render(<PickerHarness start="acme co ltd" onSavePayee={async () => true} />);
    const trigger = screen.getByRole('combobox');
    expect(trigger.id).toBe('pay-to');
    await userEvent.click(trigger);
    await userEvent.type(screen.getByPlaceholderText('Search payees...'), 'acme  CO');
    const options = screen.getAllByRole('option');
    expect(options.map((o) => o.textContent)).toEqual(['ACME Co Ltd']);
    expect(options[0]!.getAttribute('aria-selected')).toBe('true');
    await userEvent.click(options[0]!);
    expect(trigger.textContent).toBe('ACME Co Ltd');
    expect(trigger.getAttribute('aria-expanded')).toBe('false');
  });

  it('"Add payee" with an empty query proposes the payee text collapsed, and a refused save keeps the dialog', async () => {
    const save = vi.fn(async () => false);
    render(<PickerHarness start="  New   Tenant  LLC " onSavePayee={save} />);
    await userEvent.click(screen.getByRole('combobox'));
    await payeeList();
    await userEvent.click(screen.getByRole('button', { name: 'Add payee' }));
    const field = screen.getByLabelText('Payee name') as HTMLInputElement;
    expect(field.value).toBe('New Tenant LLC');
    await userEvent.click(screen.getByRole('button', { name: 'Save payee' }));
    expect(save).toHaveBeenCalledWith({ name: 'New Tenant LLC' });
    expect(screen.getByRole('alert').textContent).toBe('Another payee already uses that name.');
    expect(screen.getByRole('dialog')).toBeTruthy();
  });

  it.each([
    ['acme co ltd', true],
    ['Café Nour', false],
  ])('the dialog counts %j as an existing payee: %s', async (name, exists) => {
    render(<AddPayeeDialog open onOpenChange={() => {}} payees={payees} initialName={name} onSavePayee={async () => true} onPayeeCreated={() => {}} />);
    expect(screen.queryByText('This payee already exists in your saved list.') !== null).toBe(exists);
    expect((screen.getByRole('button', { name: 'Save payee' }) as HTMLButtonElement).disabled).toBe(exists);
  });

  it('a failed save shows its message; a saved payee becomes the payee', async () => {
    const save = vi.fn().mockRejectedValueOnce(new Error('name is required.')).mockResolvedValueOnce(true);
    render(<PickerHarness start="" onSavePayee={save} />);
    await userEvent.click(screen.getByRole('combobox'));
    await userEvent.type(screen.getByPlaceholderText('Search payees...'), 'Harbour  Trust');
    await payeeList();
    await userEvent.click(screen.getByRole('button', { name: 'Add payee' }));
    await userEvent.click(screen.getByRole('button', { name: 'Save payee' }));
    expect(screen.getByRole('alert').textContent).toBe('name is required.');
    await userEvent.click(screen.getByRole('button', { name: 'Save payee' }));
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.getByRole('combobox').textContent).toBe('Harbour Trust');
  });
});

describe('CrossingSelect', () => {
  it.each([
    ['a press', async (trigger: HTMLElement) => userEvent.click(trigger)],
    ['the keyboard', async (trigger: HTMLElement) => {
      trigger.focus();
      await userEvent.keyboard('{Enter}');
    }],
  ])('opens its list at the first use by %s and reports the chosen crossing', async (_name, open) => {
    const chosen: string[] = [];
    function Harness() {
      const [value, setValue] = useState('no_crossing');
      return <CrossingSelect aria-label="Crossing" value={value} onChange={(next) => { chosen.push(next); setValue(next); }} />;
    }
    render(<Harness />);
    const trigger = screen.getByRole('combobox', { name: 'Crossing' });
    expect(trigger.textContent).toBe('None');
    await open(trigger);
    await userEvent.click(await screen.findByRole('option', { name: 'A/C Payee' }));
    expect(chosen).toEqual(['A/C Payee']);
    await vi.waitFor(() => expect(screen.getByRole('combobox', { name: 'Crossing' }).textContent).toBe('A/C Payee'));
  });
});
