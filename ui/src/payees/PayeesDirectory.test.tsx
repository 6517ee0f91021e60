// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import type { Payee, PayeeInput } from '@/data';
import { PayeesDirectory } from './PayeesDirectory';

afterEach(cleanup);

const payee = (id: string, name: string, changes: Partial<Payee> = {}): Payee => ({
  id,
  name,
  phone: null,
  address: null,
  createdAt: '2026-05-15T08:30:00Z',
  updatedAt: '2026-05-15T08:30:00Z',
  ...changes,
});

interface Back {
  /** What the root's edit answers: true stores, false is the server's "name in use". */
  edit?: (payeeId: string, input: PayeeInput) => Promise<boolean>;
  save?: (input: PayeeInput) => Promise<boolean>;
  remove?: (payeeId: string) => Promise<void>;
}

/** The directory with a root that keeps the list as the app root does. */
function Office({ start, back }: { start: Payee[]; back: Back }) {
  const [payees, setPayees] = useState(start);
  return (
    <PayeesDirectory
      payees={payees}
      onSavePayee={async (input) => {
        const stored = await (back.save?.(input) ?? Promise.resolve(true));
        if (stored) setPayees((list) => [payee(`new-${list.length}`, input.name, { phone: input.phone ?? null }), ...list]);
        return stored;
      }}
      onEditPayee={async (payeeId, input) => {
        const stored = await (back.edit?.(payeeId, input) ?? Promise.resolve(true));
        if (stored) setPayees((list) => list.map((p) => (p.id === payeeId ? { ...p, name: input.name } : p)));
        return stored;
      }}
      onDeletePayee={async (payeeId) => {
        await (back.remove?.(payeeId) ?? Promise.resolve());
        setPayees((list) => list.filter((p) => p.id !== payeeId));
      }}
    />
  );
}

const card = (name: string) => screen.getByText(name, { selector: 'span' }).closest('li')!;
const saveButton = () => screen.getByRole('button', { name: /Save payee/ });

describe('the payees directory', () => {
  it('a typed name of a saved payee shows the note and keeps Save payee disabled; another letter case too, another accent not', () => {
    render(<Office start={[payee('p1', 'Café Nour')]} back={{}} />);
    const box = screen.getByLabelText('Payee name');
    for (const [typed, duplicate] of [
      ['  café   NOUR ', true],
      ['Cafe Nour', false],
    ] as const) {
      fireEvent.change(box, { target: { value: typed } });
      expect(screen.queryByText('This payee already exists in your saved list.') !== null).toBe(duplicate);
      expect((saveButton() as HTMLButtonElement).disabled).toBe(duplicate);
    }
  });

  it('a rename to a name in use keeps the form open with the server’s answer at that card; Cancel keeps the payee and clears it', async () => {
    render(<Office start={[payee('p1', 'Acme Co'), payee('p2', 'Blue Sky')]} back={{ edit: async () => false }} />);
    const addForm = screen.getByLabelText('Payee name').closest('form')!;
    fireEvent.click(within(card('Blue Sky')).getByRole('button', { name: 'Edit Blue Sky' }));
    const form = screen.getByPlaceholderText('Payee name').closest('li')!;
    fireEvent.change(within(form).getByPlaceholderText('Payee name'), { target: { value: 'ACME CO' } });
    await act(async () => fireEvent.click(within(form).getByRole('button', { name: 'Save' })));
    expect(within(form).getByRole('alert').textContent).toBe('Another payee already uses that name.');
    expect(within(addForm).queryByRole('alert')).toBeNull();
    expect(within(form).getByPlaceholderText('Payee name')).toHaveProperty('value', 'ACME CO');
    expect(within(form).getByPlaceholderText('Payee name').getAttribute('aria-invalid')).toBe('true');
    fireEvent.click(within(form).getByRole('button', { name: 'Cancel' }));
    expect(card('Blue Sky')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
    // Editing again starts without the old refusal.
    fireEvent.click(within(card('Blue Sky')).getByRole('button', { name: 'Edit Blue Sky' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    // The host answers a name in use (another workstation's payee) with no payee.
    ['a create the server answered without a payee', { save: async () => false }, 'Another payee already uses that name.'],
    ['a failing create', { save: async () => Promise.reject(new Error('Payee name is required.')) }, 'Payee name is required.'],
  ])('%s keeps the typed values and says so', async (_name, back, message) => {
    render(<Office start={[]} back={back} />);
    fireEvent.change(screen.getByLabelText('Payee name'), { target: { value: 'Harbour Lettings' } });
    fireEvent.change(screen.getByPlaceholderText('Phone (optional)'), { target: { value: '050' } });
    await act(async () => fireEvent.click(saveButton()));
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect(screen.getByLabelText('Payee name')).toHaveProperty('value', 'Harbour Lettings');
    expect(screen.getByPlaceholderText('Phone (optional)')).toHaveProperty('value', '050');
    expect(screen.getByText('No payees yet')).toBeTruthy();
  });

  it('a delete asks first; a failing one leaves the payee and shows why, a working one removes it', async () => {
    let fail = true;
    render(
      <Office
        start={[payee('p1', 'Acme Co')]}
        back={{ remove: async () => (fail ? Promise.reject(new Error('')) : undefined) }}
      />,
    );
    const confirmDelete = async () => {
      fireEvent.click(within(card('Acme Co')).getByRole('button', { name: 'Delete Acme Co' }));
      const dialog = await screen.findByRole('alertdialog');
      expect(dialog.textContent).toContain('This will remove Acme Co from your saved payee list.');
      await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' })));
    };
    await confirmDelete();
    expect(screen.getByRole('alert').textContent).toBe('Failed to delete payee.');
    expect(card('Acme Co')).toBeTruthy();
    fail = false;
    await confirmDelete();
    await waitFor(() => expect(screen.getByText('No payees yet')).toBeTruthy());
  });
});
