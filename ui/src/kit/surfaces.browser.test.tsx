import './theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';

import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogTitle,
  AlertDialogTrigger,
} from './alert-dialog';
import { Badge } from './badge';
import { Card, CardContent, CardHeader, CardTitle } from './card';
import { Popover, PopoverContent, PopoverTrigger } from './popover';

afterEach(cleanup);

/** The shadows of a computed box-shadow that actually paint something. */
function paintedShadows(boxShadow: string): string[] {
  if (boxShadow === 'none') return [];
  return boxShadow
    .split(/,(?![^(]*\))/)
    .map((shadow) => shadow.trim())
    .filter((shadow) => !shadow.startsWith('rgba(0, 0, 0, 0)'));
}

async function settled() {
  await Promise.all(document.getAnimations().map((animation) => animation.finished.catch(() => undefined)));
}

describe('Card', () => {
  it('is a 26 px rounded panel with the medium surface shadow that a caller can switch off', () => {
    render(
      <>
        <Card data-testid="plain">
          <CardHeader>
            <CardTitle>Banks</CardTitle>
          </CardHeader>
          <CardContent>Body</CardContent>
        </Card>
        <Card data-testid="flat" className="shadow-none">
          x
        </Card>
        <Card data-testid="lifted" className="shadow-lg">
          x
        </Card>
      </>,
    );
    const plain = getComputedStyle(screen.getByTestId('plain'));
    expect(plain.borderTopLeftRadius).toBe('26px');
    expect(paintedShadows(plain.boxShadow)).toHaveLength(2);
    expect(plain.boxShadow).toMatch(/0px 8px 24px 0px/);
    expect(paintedShadows(getComputedStyle(screen.getByTestId('flat')).boxShadow)).toEqual([]);
    expect(screen.getByTestId('lifted').className).not.toContain('shadow-surface-md');
    const title = getComputedStyle(screen.getByText('Banks'));
    expect([title.fontSize, title.fontWeight]).toEqual(['16px', '500']);
    expect(getComputedStyle(screen.getByText('Body')).paddingLeft).toBe('24px');
  });

  it('tightens its insets at size sm', () => {
    render(
      <Card size="sm">
        <CardContent>Small</CardContent>
      </Card>,
    );
    expect(getComputedStyle(screen.getByText('Small')).paddingLeft).toBe('16px');
    expect(getComputedStyle(screen.getByText('Small').parentElement!).paddingTop).toBe('16px');
  });
});

describe('Badge', () => {
  it('is a 20 px pill with 12 px text and lends itself to a child', () => {
    render(
      <>
        <Badge>Issued</Badge>
        <Badge asChild variant="secondary">
          <a href="#x">Linked</a>
        </Badge>
      </>,
    );
    const badge = screen.getByText('Issued');
    expect(badge.getBoundingClientRect().height).toBe(20);
    expect(getComputedStyle(badge).fontSize).toBe('12px');
    const link = screen.getByRole('link', { name: 'Linked' });
    expect([link.getAttribute('data-slot'), link.getAttribute('data-variant')]).toEqual(['badge', 'secondary']);
  });
});

describe('Popover', () => {
  it('opens an 18 rem panel 4 px below its trigger', async () => {
    render(
      <Popover>
        <PopoverTrigger>Pick a date</PopoverTrigger>
        <PopoverContent>Inside</PopoverContent>
      </Popover>,
    );
    const trigger = screen.getByRole('button', { name: 'Pick a date' });
    await userEvent.click(trigger);
    const content = await vi.waitFor(() => screen.getByText('Inside'));
    await settled();
    expect(content.getAttribute('data-slot')).toBe('popover-content');
    const box = content.getBoundingClientRect();
    expect(box.width).toBe(288);
    expect(Math.round(box.top - trigger.getBoundingClientRect().bottom)).toBe(4);
    expect(getComputedStyle(content).borderTopLeftRadius).toBe('10px');
  });
});

describe('AlertDialog', () => {
  it('closes through its cancel and action buttons and has no close button', async () => {
    const onDelete = vi.fn();
    function Confirm() {
      const [open, setOpen] = useState(false);
      return (
        <AlertDialog open={open} onOpenChange={setOpen}>
          <AlertDialogTrigger>Delete payee</AlertDialogTrigger>
          <AlertDialogContent>
            <AlertDialogTitle>Delete this payee?</AlertDialogTitle>
            <AlertDialogCancel>Keep</AlertDialogCancel>
            <AlertDialogAction onClick={onDelete} className="h-12">
              Delete
            </AlertDialogAction>
          </AlertDialogContent>
        </AlertDialog>
      );
    }
    render(<Confirm />);
    await userEvent.click(screen.getByRole('button', { name: 'Delete payee' }));
    const dialog = await vi.waitFor(() => screen.getByRole('alertdialog'));
    await settled();
    expect(dialog.getBoundingClientRect().width).toBeLessThanOrEqual(448);
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
    const action = screen.getByRole('button', { name: 'Delete' });
    expect(action.getBoundingClientRect().height).toBe(48);
    await userEvent.click(screen.getByRole('button', { name: 'Keep' }));
    await vi.waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    // The modal blocks pointer events on the body until it has fully closed.
    await vi.waitFor(() => expect(document.body.style.pointerEvents).toBe(''));
    expect(onDelete).not.toHaveBeenCalled();
    await userEvent.click(screen.getByRole('button', { name: 'Delete payee' }));
    await userEvent.click(await vi.waitFor(() => screen.getByRole('button', { name: 'Delete' })));
    await vi.waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(onDelete).toHaveBeenCalledTimes(1);
  });
});
