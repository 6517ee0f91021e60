import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { Toaster } from 'sonner';
import { userEvent } from 'vitest/browser';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PRINT_PREFERENCES_STORAGE_KEY } from '@/engine/print-preferences';
import { STORAGE_FULL } from '@/platform/storage';
import { PrintAlignmentPanel } from './PrintAlignmentPanel';

beforeEach(() => localStorage.clear());
afterEach(cleanup);

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const stored = () => localStorage.getItem(PRINT_PREFERENCES_STORAGE_KEY);
const note = () => screen.queryByText('Print alignment settings saved');
const part = (slot: string) => document.querySelector(`[data-slot="${slot}"]`) as HTMLElement;

async function choose(label: string, option: string) {
  await userEvent.click(screen.getByLabelText(label));
  await userEvent.click(await screen.findByRole('option', { name: option }));
  await vi.waitFor(() => expect(screen.queryByRole('listbox')).toBeNull());
}

describe('PrintAlignmentPanel', () => {
  it('with nothing stored shows the defaults with both buttons disabled and writes nothing', () => {
    render(<PrintAlignmentPanel />);
    expect(screen.getByLabelText('Orientation').textContent).toBe('Portrait');
    expect(screen.getByLabelText('Position').textContent).toBe('Top left');
    expect(screen.getAllByRole('checkbox').map((box) => box.getAttribute('aria-checked'))).toEqual(['false', 'false']);
    expect([button('Reset').disabled, button('Save print settings').disabled]).toEqual([true, true]);
    expect(stored()).toBeNull();
  });

  it('a stored record with an unknown alignment reads as the defaults', () => {
    localStorage.setItem(PRINT_PREFERENCES_STORAGE_KEY, JSON.stringify({ orientation: 'landscape', alignment: 'middle' }));
    render(<PrintAlignmentPanel />);
    expect(screen.getByLabelText('Orientation').textContent).toBe('Portrait');
    expect(screen.getByLabelText('Position').textContent).toBe('Top left');
  });

  it('ticking a flip and unticking it leaves nothing changed', async () => {
    render(<PrintAlignmentPanel />);
    await userEvent.click(screen.getByText('Flip horizontally'));
    expect(button('Save print settings').disabled).toBe(false);
    await userEvent.click(screen.getByText('Flip horizontally'));
    expect([button('Reset').disabled, button('Save print settings').disabled]).toEqual([true, true]);
  });

  it('saves the record, then hides the note while edited and shows it again when back at the saved values', async () => {
    render(<PrintAlignmentPanel />);
    await choose('Orientation', 'Landscape');
    await choose('Position', 'Bottom center');
    await userEvent.click(screen.getByText('Flip vertically'));
    expect(note()).toBeNull();
    await userEvent.click(button('Save print settings'));
    expect(JSON.parse(stored()!)).toEqual({
      orientation: 'landscape',
      alignment: 'bottom-center',
      flipHorizontal: false,
      flipVertical: true,
    });
    expect(note()).not.toBeNull();
    expect(button('Save print settings').disabled).toBe(true);
    await choose('Position', 'Top right');
    expect(note()).toBeNull();
    await choose('Position', 'Bottom center');
    expect(note()).not.toBeNull();
    await choose('Position', 'Top right');
    await userEvent.click(button('Reset'));
    expect(screen.getByLabelText('Position').textContent).toBe('Bottom center');
    expect(note()).toBeNull();
  });

  it('"Bottom center" in landscape sets a lying box on the sheet’s bottom edge, centred across', async () => {
    render(<PrintAlignmentPanel />);
    await choose('Orientation', 'Landscape');
    await choose('Position', 'Bottom center');
    const sheet = part('print-alignment-sheet').getBoundingClientRect();
    const box = part('print-alignment-box').getBoundingClientRect();
    expect(box.width).toBeCloseTo(box.height * 2, 0);
    expect(box.bottom).toBeCloseTo(sheet.bottom - 1, 0); // inside the sheet's 1 px border
    expect(box.left - sheet.left).toBeCloseTo(sheet.right - box.right, 0);
  });

  it('portrait with "Flip vertically" turns the face a quarter turn and mirrors it top to bottom on the sheet', async () => {
    render(<PrintAlignmentPanel />);
    await userEvent.click(screen.getByText('Flip vertically'));
    const face = part('print-alignment-face');
    const box = part('print-alignment-box').getBoundingClientRect();
    const drawn = face.getBoundingClientRect();
    // The lying face, turned, stands in the standing box.
    expect(drawn.width).toBeCloseTo(box.width, 0);
    expect(drawn.height).toBeCloseTo(box.height, 0);
    // Turn first, then the page's mirror: x' = -y, y' = -x, the same map the
    // printed page applies (a mirror before the turn would give x' = y, y' = x).
    const matrix = new DOMMatrix(getComputedStyle(face).transform);
    expect([matrix.a, matrix.b, matrix.c, matrix.d].map((value) => Math.round(value) + 0)).toEqual([0, -1, -1, 0]);
  });

  it('a write the storage refuses shows its error, keeps the edits and claims nothing saved', async () => {
    render(
      <>
        <PrintAlignmentPanel />
        <Toaster />
      </>,
    );
    await choose('Orientation', 'Landscape');
    const quota = new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw quota;
    });
    try {
      await userEvent.click(button('Save print settings'));
    } finally {
      setItem.mockRestore();
    }
    expect(await screen.findByText(STORAGE_FULL)).toBeTruthy();
    expect(stored()).toBeNull();
    expect(note()).toBeNull();
    expect(screen.getByLabelText('Orientation').textContent).toBe('Landscape');
    expect(button('Save print settings').disabled).toBe(false);
  });
});
