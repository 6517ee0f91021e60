import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { useReducer } from 'react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { today } from '@/engine/dates';
import { PreviewDatePicker } from './PreviewDatePicker';
import { SaveTemplateStep } from './SaveTemplateStep';
import { initialWizardState, wizardReducer, type WizardState } from './wizardRules';

afterEach(cleanup);

function Step({ saveError = '', passwordRequired = false }: { saveError?: string; passwordRequired?: boolean }) {
  const [state, dispatch] = useReducer(wizardReducer, undefined, (): WizardState => ({
    ...initialWizardState({ safetyPasswordRequired: passwordRequired, initialBankId: 'bank-9' }),
    processedImage: { url: 'data:image/png;base64,iVBORw0KGgo=', width: 560, height: 238 },
    saveError,
  }));
  return (
    <SaveTemplateStep
      state={state}
      banks={[
        { id: 'bank-1', name: 'Harbour Bank', logoUrl: null },
        { id: 'bank-9', name: 'bank-9', logoUrl: null },
      ]}
      previewValues={state.previewValues}
      dispatch={dispatch}
      onSave={() => undefined}
    />
  );
}

describe('SaveTemplateStep', () => {
  it.each([
    ['Enter a template name.', '#template-name-error', 'template-name'],
    ['The safety password is incorrect.', '#safety-password-error', 'safety-password'],
    ['Cheque template name must be at least 2 characters.', '[role="alert"]:not([id])', null],
  ])('shows “%s” in its own place', (message, where, invalidInput) => {
    render(<Step saveError={message} passwordRequired />);
    const shown = document.querySelectorAll(`[data-step="3"] ${where}`);
    expect([...shown].map((element) => element.textContent)).toEqual([message]);
    expect(screen.getAllByText(message)).toHaveLength(1);
    for (const id of ['template-name', 'safety-password']) {
      expect(document.getElementById(id)!.getAttribute('aria-invalid')).toBe(id === invalidInput ? 'true' : null);
    }
    expect(screen.queryByText('Required by this license to save template changes.') !== null).toBe(invalidInput !== 'safety-password');
  });

  it('clears the message when the name is typed, and re-formats the preview amount at once', async () => {
    render(<Step saveError="Enter a template name." />);
    await userEvent.type(screen.getByLabelText('Template name'), 'H');
    expect(document.getElementById('template-name-error')).toBeNull();
    const amount = screen.getByLabelText('Amount (numbers)') as HTMLInputElement;
    expect(amount.inputMode).toBe('decimal');
    await userEvent.clear(amount);
    await userEvent.type(amount, '1234.5');
    expect(amount.value).toBe('1,234.5');
  });

  it('offers the page’s bank, no bank and every bank, and lists only the typed-in preview fields', async () => {
    render(<Step />);
    expect(screen.getByLabelText(/^Bank/).textContent).toBe('bank-9');
    await userEvent.click(screen.getByLabelText(/^Bank/));
    expect((await screen.findAllByRole('option')).map((option) => option.textContent)).toEqual(['No bank selected', 'Harbour Bank', 'bank-9']);
    await userEvent.click(screen.getByRole('option', { name: 'No bank selected' }));
    await vi.waitFor(() => expect(screen.getByLabelText(/^Bank/).textContent).toBe('No bank selected'));
    const labels = [...document.querySelectorAll('[aria-label="Test preview"] label')].map((label) => label.textContent);
    expect(labels).toEqual(['Payee Line 1', 'Amount (numbers)', 'Date', 'Crossing', 'Memo']);
  });
});

describe('PreviewDatePicker', () => {
  function Picker({ initial }: { initial: string }) {
    const [value, setValue] = useReducer((_: string, next: string) => next, initial);
    return (
      <>
        <p>outside</p>
        <PreviewDatePicker value={value} onChange={setValue} />
      </>
    );
  }

  it('opens on the shown date’s month from Monday and hands on a chosen day as DD/MM/YYYY', async () => {
    render(<Picker initial="24/04/2026" />);
    await userEvent.click(screen.getByRole('button', { name: /24\/04\/2026/ }));
    expect(screen.getByRole('grid', { name: 'April 2026' })).toBeDefined();
    // 1 April 2026 is a Wednesday: two blank cells before it.
    const cells = [...screen.getByRole('grid').children].slice(7);
    expect(cells.slice(0, 3).map((cell) => cell.textContent)).toEqual(['', '', '1']);
    expect(screen.getByRole('gridcell', { name: '24' }).getAttribute('aria-selected')).toBe('true');
    // A click elsewhere leaves the panel open; only a choice or the button closes it.
    await userEvent.click(screen.getByText('outside'));
    await userEvent.click(screen.getByRole('button', { name: 'Next month' }));
    expect(screen.getByRole('grid', { name: 'May 2026' })).toBeDefined();
    await userEvent.click(screen.getByRole('gridcell', { name: '5' }));
    await vi.waitFor(() => expect(screen.queryByRole('grid')).toBeNull());
    expect(screen.getByRole('button', { name: /05\/05\/2026/ })).toBeDefined();
  });

  it.each([
    ['', 'Select date'],
    ['31/02/2026', '31/02/2026'],
  ])('shows %j as %s and opens on today’s month when it is no real date', async (value, shown) => {
    render(<Picker initial={value} />);
    await userEvent.click(screen.getByRole('button', { name: new RegExp(shown.replace(/\//g, '\\/')) }));
    const now = today();
    const selected = screen.getByRole('gridcell', { name: String(now.getDate()) });
    expect(selected.getAttribute('aria-selected')).toBe('true');
  });
});
