import './theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { Checkbox } from './checkbox';
import { Input } from './input';
import { Label } from './label';
import { Switch } from './switch';

afterEach(cleanup);

function colourOf(className: string, property: 'backgroundColor' | 'color' = 'backgroundColor') {
  const probe = document.createElement('div');
  probe.className = className;
  document.body.append(probe);
  const colour = getComputedStyle(probe)[property];
  probe.remove();
  return colour;
}

describe('Input', () => {
  it('is a 36 px pill on the input fill and marks an invalid entry', () => {
    render(
      <>
        <Input aria-label="Amount" />
        <Input aria-label="Bad" aria-invalid />
      </>,
    );
    const style = getComputedStyle(screen.getByLabelText('Amount'));
    expect(style.height).toBe('36px');
    expect(style.borderTopLeftRadius).toBe('22px');
    expect(style.backgroundColor).toBe(colourOf('bg-input/50'));
    expect(getComputedStyle(screen.getByLabelText('Bad')).borderTopColor).toBe(
      colourOf('bg-destructive'),
    );
  });

  it('uses 14 px text from a 48 rem wide viewport', () => {
    render(<Input aria-label="Amount" />);
    const expected = window.innerWidth >= 768 ? '14px' : '16px';
    expect(getComputedStyle(screen.getByLabelText('Amount')).fontSize).toBe(expected);
  });

  it('is drawn at half opacity and takes no pointer events when disabled', () => {
    render(<Input aria-label="Amount" disabled />);
    const style = getComputedStyle(screen.getByLabelText('Amount'));
    expect([style.opacity, style.pointerEvents]).toEqual(['0.5', 'none']);
  });
});

describe('Label', () => {
  it('fades and stops taking clicks beside a disabled control or in a disabled group', () => {
    render(
      <>
        <div>
          <Checkbox id="off" disabled />
          <Label htmlFor="off">Off</Label>
        </div>
        <div className="group" data-disabled="true">
          <Label>Group off</Label>
        </div>
        <div>
          <Checkbox id="on" />
          <Label htmlFor="on">On</Label>
        </div>
      </>,
    );
    for (const name of ['Off', 'Group off']) {
      const style = getComputedStyle(screen.getByText(name));
      expect([style.opacity, style.pointerEvents], name).toEqual(['0.5', 'none']);
    }
    const on = getComputedStyle(screen.getByText('On'));
    expect([on.opacity, on.fontSize, on.fontWeight]).toEqual(['1', '14px', '500']);
  });
});

describe('Checkbox', () => {
  it('is a 16 px box that fills with the text colour when ticked, with a wider hit area', async () => {
    render(<Checkbox aria-label="Printed" />);
    const box = screen.getByRole('checkbox', { name: 'Printed' });
    const style = getComputedStyle(box);
    expect([style.width, style.height, style.borderTopLeftRadius]).toEqual(['16px', '16px', '5px']);
    const hit = getComputedStyle(box, '::after');
    expect([hit.left, hit.right, hit.top, hit.bottom]).toEqual(['-12px', '-12px', '-8px', '-8px']);
    await userEvent.click(box);
    expect(box.getAttribute('data-state')).toBe('checked');
    await Promise.all(box.getAnimations().map((animation) => animation.finished.catch(() => undefined)));
    expect(getComputedStyle(box).backgroundColor).toBe(colourOf('bg-foreground'));
    const mark = box.querySelector('[data-slot="checkbox-indicator"] svg')!;
    expect(mark.getBoundingClientRect().width).toBe(14);
  });
});

describe('Switch', () => {
  it('moves its white thumb 20 px and takes accent shade 600 when on', async () => {
    render(<Switch aria-label="LAN access" />);
    const track = screen.getByRole('switch', { name: 'LAN access' });
    const thumb = track.querySelector<HTMLElement>('[data-slot="switch-thumb"]')!;
    expect([track.getBoundingClientRect().width, track.getBoundingClientRect().height]).toEqual([44, 24]);
    expect(thumb.getBoundingClientRect().width).toBe(20);
    expect(getComputedStyle(thumb).backgroundColor).toBe('rgb(255, 255, 255)');
    const offLeft = thumb.getBoundingClientRect().left;
    await userEvent.click(track);
    expect(track.getAttribute('data-state')).toBe('checked');
    await vi.waitFor(() => expect(thumb.getBoundingClientRect().left - offLeft).toBe(20));
    expect(getComputedStyle(track).backgroundColor).toBe(colourOf('bg-theme-600'));
  });
});
