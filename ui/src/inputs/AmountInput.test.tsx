// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { Toaster } from 'sonner';
import { afterEach, describe, expect, it } from 'vitest';
import { AmountInput, hasSubHundredth } from './AmountInput';

afterEach(cleanup);

function Box({ places, currency, start = '' }: { places: number; currency?: string; start?: string }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <AmountInput aria-label="Amount" value={value} decimalPlaces={places} currencyCode={currency} onAmountChange={setValue} />
      <Toaster />
    </>
  );
}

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
});
