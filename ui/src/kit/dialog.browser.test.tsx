import './theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { Dialog, DialogContent, DialogDescription, DialogTitle } from './dialog';

afterEach(cleanup);

function Harness({ showCloseButton }: { showCloseButton?: boolean }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <p data-testid="state">{open ? 'open' : 'closed'}</p>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent showCloseButton={showCloseButton}>
          <DialogTitle>Rename payee</DialogTitle>
          <DialogDescription>Give the payee a new name.</DialogDescription>
        </DialogContent>
      </Dialog>
    </>
  );
}

/** Lets the enter animations (fade and zoom from 95 %) finish before measuring. */
async function settled() {
  await Promise.all(document.getAnimations().map((animation) => animation.finished.catch(() => undefined)));
}

const state = () => screen.getByTestId('state').textContent;

describe('Dialog', () => {
  it('has a Close button at its top right that closes it', async () => {
    render(<Harness />);
    await settled();
    const close = screen.getByRole('button', { name: 'Close' });
    const content = document.querySelector('[data-slot="dialog-content"]')!.getBoundingClientRect();
    const box = close.getBoundingClientRect();
    expect([box.width, box.height]).toEqual([32, 32]);
    expect(content.right - box.right).toBe(16);
    expect(box.top - content.top).toBe(16);
    expect(getComputedStyle(close).borderTopLeftRadius).not.toBe('0px');
    await userEvent.click(close);
    await vi.waitFor(() => expect(state()).toBe('closed'));
  });

  it('has no close button with showCloseButton false and still closes on Escape', async () => {
    render(<Harness showCloseButton={false} />);
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
    await userEvent.keyboard('{Escape}');
    await vi.waitFor(() => expect(state()).toBe('closed'));
  });

  it('has no close button with showCloseButton false and still closes on an overlay click', async () => {
    render(<Harness showCloseButton={false} />);
    const overlay = document.querySelector<HTMLElement>('[data-slot="dialog-overlay"]')!;
    expect(getComputedStyle(overlay).backgroundColor).toMatch(/^(oklab\(0 0 0 \/ 0\.35\)|rgba\(0, 0, 0, 0\.35\))$/);
    await userEvent.click(overlay, { position: { x: 5, y: 5 } });
    await vi.waitFor(() => expect(state()).toBe('closed'));
  });

  it('is centred and at most 32 rem wide with the heading face title', async () => {
    render(<Harness />);
    await settled();
    const content = document.querySelector<HTMLElement>('[data-slot="dialog-content"]')!;
    const box = content.getBoundingClientRect();
    expect(box.width).toBeLessThanOrEqual(512);
    expect(Math.abs(box.left + box.width / 2 - window.innerWidth / 2)).toBeLessThanOrEqual(1);
    expect(getComputedStyle(content).borderTopLeftRadius).toBe('26px');
    expect(getComputedStyle(screen.getByText('Rename payee')).fontSize).toBe('18px');
  });
});
