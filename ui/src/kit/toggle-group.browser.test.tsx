import './theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { ToggleGroup, ToggleGroupItem } from './toggle-group';

afterEach(cleanup);

const radius = (element: HTMLElement) => {
  const style = getComputedStyle(element);
  return [style.borderTopLeftRadius, style.borderTopRightRadius, style.borderBottomRightRadius, style.borderBottomLeftRadius];
};

describe('ToggleGroup', () => {
  it('draws an item without its own variant as the group draws it', () => {
    render(
      <ToggleGroup type="single" variant="outline">
        <ToggleGroupItem value="a">A</ToggleGroupItem>
      </ToggleGroup>,
    );
    const item = screen.getByRole('radio', { name: 'A' });
    expect(item.getAttribute('data-variant')).toBe('outline');
    expect(getComputedStyle(item).borderTopWidth).toBe('1px');
  });

  it("lets an item keep its own variant and size where the group sets none", () => {
    render(
      <ToggleGroup type="multiple">
        <ToggleGroupItem value="a" variant="outline" size="lg">
          A
        </ToggleGroupItem>
        <ToggleGroupItem value="b">B</ToggleGroupItem>
      </ToggleGroup>,
    );
    const a = screen.getByRole('button', { name: 'A' });
    const b = screen.getByRole('button', { name: 'B' });
    expect([a.getAttribute('data-variant'), a.getAttribute('data-size')]).toEqual(['outline', 'lg']);
    expect([b.getAttribute('data-variant'), b.getAttribute('data-size')]).toEqual(['default', 'default']);
    expect(a.getBoundingClientRect().height).toBe(40);
    expect(b.getBoundingClientRect().height).toBe(36);
  });

  it('joins items into one bar at spacing 0 with rounded outer ends and shared borders', () => {
    render(
      <ToggleGroup type="single" variant="outline">
        <ToggleGroupItem value="a">A</ToggleGroupItem>
        <ToggleGroupItem value="b">B</ToggleGroupItem>
        <ToggleGroupItem value="c">C</ToggleGroupItem>
      </ToggleGroup>,
    );
    const [a, b, c] = ['A', 'B', 'C'].map((name) => screen.getByRole('radio', { name }));
    expect(radius(a!)).toEqual(['10px', '0px', '0px', '10px']);
    expect(radius(b!)).toEqual(['0px', '0px', '0px', '0px']);
    expect(radius(c!)).toEqual(['0px', '10px', '10px', '0px']);
    expect(getComputedStyle(a!).borderLeftWidth).toBe('1px');
    expect(getComputedStyle(b!).borderLeftWidth).toBe('0px');
    expect(a!.getBoundingClientRect().right).toBe(b!.getBoundingClientRect().left);
  });

  it('rounds the top and bottom ends when vertical', () => {
    render(
      <ToggleGroup type="single" variant="outline" orientation="vertical">
        <ToggleGroupItem value="a">A</ToggleGroupItem>
        <ToggleGroupItem value="b">B</ToggleGroupItem>
      </ToggleGroup>,
    );
    const group = document.querySelector('[data-slot="toggle-group"]')!;
    expect(group.getAttribute('data-orientation')).toBe('vertical');
    const a = screen.getByRole('radio', { name: 'A' });
    const b = screen.getByRole('radio', { name: 'B' });
    expect(radius(a)).toEqual(['10px', '10px', '0px', '0px']);
    expect(radius(b)).toEqual(['0px', '0px', '10px', '10px']);
    expect(getComputedStyle(b).borderTopWidth).toBe('0px');
    expect(a.getBoundingClientRect().bottom).toBe(b.getBoundingClientRect().top);
  });

  it('spaces separate items by the spacing unit and keeps each one rounded', () => {
    render(
      <ToggleGroup type="single" spacing={2} size="sm">
        <ToggleGroupItem value="a">A</ToggleGroupItem>
        <ToggleGroupItem value="b">B</ToggleGroupItem>
      </ToggleGroup>,
    );
    const group = document.querySelector<HTMLElement>('[data-slot="toggle-group"]')!;
    expect(group.getAttribute('data-spacing')).toBe('2');
    expect(group.style.getPropertyValue('--gap')).toBe('2');
    const a = screen.getByRole('radio', { name: 'A' });
    const b = screen.getByRole('radio', { name: 'B' });
    expect(b.getBoundingClientRect().left - a.getBoundingClientRect().right).toBe(8);
    expect(radius(b)).toEqual(['10px', '10px', '10px', '10px']);
    expect(a.getBoundingClientRect().height).toBe(32);
  });

  it('fills the pressed item with the muted colour', () => {
    render(
      <ToggleGroup type="single" defaultValue="b">
        <ToggleGroupItem value="a">A</ToggleGroupItem>
        <ToggleGroupItem value="b">B</ToggleGroupItem>
      </ToggleGroup>,
    );
    const a = screen.getByRole('radio', { name: 'A' });
    const b = screen.getByRole('radio', { name: 'B' });
    expect(b.getAttribute('data-state')).toBe('on');
    expect(getComputedStyle(a).backgroundColor).toBe('rgba(0, 0, 0, 0)');
    const muted = document.createElement('div');
    muted.className = 'bg-muted';
    document.body.append(muted);
    expect(getComputedStyle(b).backgroundColor).toBe(getComputedStyle(muted).backgroundColor);
    muted.remove();
  });
});
