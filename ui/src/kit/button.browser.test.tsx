import './theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { Button } from './button';

afterEach(cleanup);

describe('Button', () => {
  it('ignores clicks while loading, shows the spinner first and is enabled again afterwards', () => {
    const onClick = vi.fn();
    const { rerender } = render(
      <Button isLoading onClick={onClick}>
        Save
      </Button>,
    );
    const button = screen.getByRole('button', { name: 'Save' });
    expect(button).toHaveProperty('disabled', true);
    expect(button.getAttribute('aria-busy')).toBe('true');
    const spinner = button.firstElementChild;
    expect(spinner?.tagName.toLowerCase()).toBe('svg');
    expect(spinner?.getAttribute('class')).toContain('animate-spin');
    expect(button.textContent).toBe('Save');
    button.click();
    expect(onClick).not.toHaveBeenCalled();

    rerender(<Button onClick={onClick}>Save</Button>);
    expect(button).toHaveProperty('disabled', false);
    expect(button.hasAttribute('aria-busy')).toBe(false);
    expect(button.querySelector('svg')).toBeNull();
    button.click();
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it('stays disabled after loading when disabled is set', () => {
    const { rerender } = render(
      <Button isLoading disabled>
        Save
      </Button>,
    );
    rerender(<Button disabled>Save</Button>);
    expect(screen.getByRole('button', { name: 'Save' })).toHaveProperty('disabled', true);
  });

  it('resolves an async click once and unlocks', async () => {
    const work = vi.fn(() => Promise.resolve());
    function Saver() {
      const [busy, setBusy] = useState(false);
      return (
        <Button
          isLoading={busy}
          onClick={async () => {
            setBusy(true);
            await work();
            setBusy(false);
          }}
        >
          Save
        </Button>
      );
    }
    render(<Saver />);
    const button = screen.getByRole('button', { name: 'Save' });
    button.click();
    await vi.waitFor(() => expect(button).toHaveProperty('disabled', false));
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('puts its classes and attributes onto an asChild link without disabling it', () => {
    render(
      <Button asChild variant="outline" size="sm" disabled>
        <a href="#there">Go</a>
      </Button>,
    );
    const link = screen.getByRole('link', { name: 'Go' });
    expect(link.getAttribute('data-slot')).toBe('button');
    expect(link.getAttribute('data-variant')).toBe('outline');
    expect(link.getAttribute('data-size')).toBe('sm');
    expect(link.className).toContain('inline-flex');
    expect(link.className).toContain('h-7');
    expect(link.hasAttribute('disabled')).toBe(false);
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('shows the spinner inside an asChild link that is loading', () => {
    render(
      <Button asChild isLoading>
        <a href="#there">Go</a>
      </Button>,
    );
    const link = screen.getByRole('link', { name: 'Go' });
    expect(link.firstElementChild?.tagName.toLowerCase()).toBe('svg');
    expect(link.getAttribute('aria-busy')).toBe('true');
    expect(link.hasAttribute('disabled')).toBe(false);
  });

  it("lets a caller's height, radius and fill win over its own", () => {
    render(<Button className="h-12 rounded-none bg-red-500">Wide</Button>);
    const style = getComputedStyle(screen.getByRole('button', { name: 'Wide' }));
    expect(style.height).toBe('48px');
    expect(style.borderTopLeftRadius).toBe('0px');
    expect(style.backgroundColor).toMatch(/^(oklch\(0\.637 0\.237 25\.331\)|rgb\(251, 44, 54\))$/);
  });

  it.each([
    ['default', 32, 32],
    ['xs', 24, null],
    ['sm', 28, null],
    ['lg', 36, null],
    ['icon', 32, 32],
    ['icon-xs', 24, 24],
    ['icon-sm', 28, 28],
    ['icon-lg', 36, 36],
  ] as const)('size %s is %i px high', (size, height, width) => {
    render(
      <Button size={size} aria-label="b">
        {width === null ? 'Label' : null}
      </Button>,
    );
    const box = screen.getByRole('button', { name: /b|Label/ }).getBoundingClientRect();
    expect(box.height).toBe(height);
    if (width !== null && size.startsWith('icon')) expect(box.width).toBe(width);
  });

  it('draws the default variant in the primary colour and a disabled button at half opacity', () => {
    render(
      <>
        <Button>Primary</Button>
        <Button disabled>Off</Button>
      </>,
    );
    const primary = getComputedStyle(screen.getByRole('button', { name: 'Primary' }));
    expect(primary.backgroundColor).toBe('rgb(10, 51, 87)');
    expect(getComputedStyle(screen.getByRole('button', { name: 'Off' })).opacity).toBe('0.5');
  });
});
