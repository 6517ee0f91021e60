// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { Toaster } from 'sonner';
import { afterEach, describe, expect, it } from 'vitest';
import { AmountInput, hasSubHundredth, MINUS_SIGN_NOTE } from './AmountInput';

afterEach(cleanup);

function Box({ places, currency, start = '' }: { places: number; currency?: string; start?: string }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <AmountInput aria-label="Amount" value={value} decimalPlaces={places} currencyCode={currency} onAmountChange={setValue} />
      {/* What a form does to the amount without the user typing in the box: a reset. */}
      <button type="button" onClick={() => setValue('')}>
        Reset
      </button>
      <Toaster />
    </>
  );
}

const note = () => screen.queryByText(MINUS_SIGN_NOTE);

describe('an amount box', () => {
  it.each([
    ['1.005', 3, true],
    ['1.001', 3, true],
    ['0.0001', 4, true],
    ['1,250.7551', 4, true],
    ['1.250', 3, false],
    ['1.2500', 4, false],
    ['1.00', 2, false],
    ['1.', 3, false],
    ['', 3, false],
  ] as const)('%j at %i places has a part below a hundredth: %s', (text, places, below) => {
    expect(hasSubHundredth(text, places)).toBe(below);
  });

  it.each([
    ['AED', 'This amount has a fraction of a fil: use at most 2 decimal places.'],
    ['GBP', 'This amount has a fraction of a penny: use at most 2 decimal places.'],
    ['SAR', 'This amount has a fraction of a halala: use at most 2 decimal places.'],
  ])('at 3 places refuses 1.005 in %s and says why; 1.250 goes in', async (currency, message) => {
    render(<Box places={3} currency={currency} start="1.00" />);
    const box = screen.getByLabelText<HTMLInputElement>('Amount');
    fireEvent.change(box, { target: { value: '1.005' } });
    expect(box.value).toBe('1.00');
    expect(await screen.findByText(message)).toBeTruthy();
    fireEvent.change(box, { target: { value: '1.250' } });
    expect(box.value).toBe('1.250');
  });

  it.each([
    ['-5 typed into an empty box', '', '-5', '5'],
    ['a minus typed in front of an amount', '5', '-5', '5'],
    ['a lone minus', '', '-', ''],
    ['a pasted figure with the minus sign U+2212', '', '\u22121,250.50', '1,250.50'],
    ['a pasted figure with a trailing minus', '', '1250.5-', '1,250.5'],
    ['a pasted figure with a full-width hyphen-minus', '', '\uFF0D75', '75'],
  ])('leaves the sign out of %s and says so under the box', (_name, start, typed, shown) => {
    render(<Box places={2} start={start} />);
    const box = screen.getByLabelText<HTMLInputElement>('Amount');
    fireEvent.change(box, { target: { value: typed } });
    expect(box.value).toBe(shown);
    const said = note()!;
    expect(said.getAttribute('role')).toBe('status');
    expect(box.getAttribute('aria-describedby')).toBe(said.id);
  });

  it('keeps the note while the figure after the sign is typed and after the box is left; a change on a later visit drops it', () => {
    render(<Box places={2} />);
    const box = screen.getByLabelText<HTMLInputElement>('Amount');
    fireEvent.focus(box);
    // Key by key, as a user types "-5": the sign is left out, the 5 goes in after it.
    fireEvent.change(box, { target: { value: '-' } });
    fireEvent.change(box, { target: { value: '5' } });
    // A letter changes nothing.
    fireEvent.change(box, { target: { value: '5x' } });
    expect([box.value, note() !== null]).toEqual(['5', true]);
    fireEvent.blur(box);
    expect(note()).not.toBeNull();
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: '50' } });
    expect([box.value, note()]).toEqual(['50', null]);
    expect(box.hasAttribute('aria-describedby')).toBe(false);
  });

  it.each([
    ['the user empties the box', (box: HTMLInputElement) => fireEvent.change(box, { target: { value: '' } })],
    ['the form puts another amount in', () => fireEvent.click(screen.getByRole('button', { name: 'Reset' }))],
  ])('drops the note when %s', (_name, act) => {
    render(<Box places={2} start="12" />);
    const box = screen.getByLabelText<HTMLInputElement>('Amount');
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: '-12' } });
    expect(note()).not.toBeNull();
    act(box);
    expect([box.value, note()]).toEqual(['', null]);
    // A later figure typed without a sign brings no note back.
    fireEvent.change(box, { target: { value: '12' } });
    expect(note()).toBeNull();
  });

  it('says nothing of a sign for an amount typed without one', () => {
    render(<Box places={2} />);
    fireEvent.change(screen.getByLabelText('Amount'), { target: { value: '1250.5' } });
    expect(note()).toBeNull();
  });
});
