import './theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { Checkbox } from './checkbox';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from './table';

afterEach(cleanup);

describe('Table', () => {
  it('takes the right inset away from head and body cells that hold a checkbox', () => {
    render(
      <Table>
        <TableHeader>
          <TableRow>
            <TableHead data-testid="head-check">
              <Checkbox aria-label="Select all" />
            </TableHead>
            <TableHead data-testid="head">Payee</TableHead>
          </TableRow>
        </TableHeader>
        <TableBody>
          <TableRow data-state="selected" data-testid="row">
            <TableCell data-testid="cell-check">
              <Checkbox aria-label="Select row" defaultChecked />
            </TableCell>
            <TableCell data-testid="cell">Acme Trading LLC</TableCell>
          </TableRow>
        </TableBody>
      </Table>,
    );
    const padding = (id: string) => getComputedStyle(screen.getByTestId(id)).paddingRight;
    expect(padding('head-check')).toBe('0px');
    expect(padding('cell-check')).toBe('0px');
    expect(padding('head')).toBe('12px');
    expect(padding('cell')).toBe('12px');
    expect(screen.getByTestId('head').getBoundingClientRect().height).toBe(48);
    expect(getComputedStyle(screen.getByTestId('cell')).whiteSpace).toBe('nowrap');
    const muted = document.createElement('div');
    muted.className = 'bg-muted';
    document.body.append(muted);
    expect(getComputedStyle(screen.getByTestId('row')).backgroundColor).toBe(
      getComputedStyle(muted).backgroundColor,
    );
    muted.remove();
  });

  it('scrolls a wide table sideways inside its container', () => {
    render(
      <div style={{ width: 200 }}>
        <Table>
          <TableBody>
            <TableRow>
              <TableCell>{'A very long payee name that does not wrap at all'}</TableCell>
            </TableRow>
          </TableBody>
        </Table>
      </div>,
    );
    const container = document.querySelector<HTMLElement>('[data-slot="table-container"]')!;
    expect(getComputedStyle(container).overflowX).toBe('auto');
    expect(container.scrollWidth).toBeGreaterThan(container.clientWidth);
  });
});
