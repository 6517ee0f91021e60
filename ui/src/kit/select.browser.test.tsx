import './theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from './select';

afterEach(cleanup);

function Crossing({ onChange, hideChevron }: { onChange?: (value: string) => void; hideChevron?: boolean }) {
  const [value, setValue] = useState('');
  return (
    <Select
      value={value}
      onValueChange={(next) => {
        setValue(next);
        onChange?.(next);
      }}
    >
      <SelectTrigger aria-label="Crossing" className="w-56" hideChevron={hideChevron}>
        <SelectValue placeholder="Choose a crossing" />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value="none">No crossing</SelectItem>
        <SelectItem value="ac-payee">A/C Payee</SelectItem>
        <SelectItem value="not-negotiable" disabled>
          Not negotiable
        </SelectItem>
        <SelectItem value="bearer">Bearer</SelectItem>
      </SelectContent>
    </Select>
  );
}

/** The list takes the focus only once it is placed; keys sent earlier are lost. */
async function openByKeyboard() {
  screen.getByRole('combobox', { name: 'Crossing' }).focus();
  await userEvent.keyboard('{Enter}');
  await vi.waitFor(() => expect(document.activeElement?.getAttribute('role')).toBe('option'));
}

async function press(key: string, expectedFocus: string) {
  await userEvent.keyboard(key);
  await vi.waitFor(() => expect(document.activeElement?.textContent).toBe(expectedFocus));
}

describe('Select', () => {
  it('chooses an item by keyboard', async () => {
    const onChange = vi.fn();
    render(<Crossing onChange={onChange} />);
    const trigger = screen.getByRole('combobox', { name: 'Crossing' });
    expect(trigger.textContent).toBe('Choose a crossing');
    expect(trigger.hasAttribute('data-placeholder')).toBe(true);
    await openByKeyboard();
    expect(document.activeElement?.textContent).toBe('No crossing');
    await press('{ArrowDown}', 'A/C Payee');
    await userEvent.keyboard('{Enter}');
    await vi.waitFor(() => expect(onChange).toHaveBeenCalledWith('ac-payee'));
    expect(trigger.textContent).toBe('A/C Payee');
    expect(trigger.hasAttribute('data-placeholder')).toBe(false);
  });

  it('skips a disabled item while moving through the list', async () => {
    const onChange = vi.fn();
    render(<Crossing onChange={onChange} />);
    await openByKeyboard();
    await press('{ArrowDown}', 'A/C Payee');
    await press('{ArrowDown}', 'Bearer');
    await userEvent.keyboard('{Enter}');
    await vi.waitFor(() => expect(onChange).toHaveBeenCalledWith('bearer'));
  });

  it('opens below its trigger, at least as wide, and marks the chosen item', async () => {
    render(<Crossing />);
    const trigger = screen.getByRole('combobox', { name: 'Crossing' });
    await userEvent.click(trigger);
    const content = await vi.waitFor(() => {
      const element = document.querySelector<HTMLElement>('[data-slot="select-content"]');
      if (!element) throw new Error('closed');
      return element;
    });
    await Promise.all(document.getAnimations().map((animation) => animation.finished.catch(() => undefined)));
    const list = content.getBoundingClientRect();
    const box = trigger.getBoundingClientRect();
    expect(Math.round(list.top - box.bottom)).toBe(4);
    expect(list.width).toBeGreaterThanOrEqual(box.width);
    expect(getComputedStyle(content).backgroundColor).toBe('rgb(255, 255, 255)');
    await userEvent.click(screen.getByRole('option', { name: 'Bearer' }));
    await userEvent.click(trigger);
    const chosen = await vi.waitFor(() => screen.getByRole('option', { name: 'Bearer' }));
    expect(chosen.getAttribute('data-state')).toBe('checked');
    expect(chosen.querySelector('svg')).not.toBeNull();
  });

  it('looks like an input and hides its chevron on request', () => {
    render(
      <>
        <Crossing />
        <Crossing hideChevron />
      </>,
    );
    const [withChevron, without] = screen.getAllByRole('combobox', { name: 'Crossing' });
    const style = getComputedStyle(withChevron!);
    expect(style.height).toBe('36px');
    expect(style.borderTopLeftRadius).toBe('22px');
    expect(withChevron!.querySelector('svg')).not.toBeNull();
    expect(without!.querySelector('svg')).toBeNull();
  });
});
