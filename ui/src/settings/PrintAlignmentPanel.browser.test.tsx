import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { Toaster } from 'sonner';
import { userEvent } from 'vitest/browser';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { computePrintLayout } from '@/engine/geometry';
import { PRINT_PREFERENCES_STORAGE_KEY } from '@/engine/print-preferences';
import type { PrintPreferences } from '@/engine/types';
import { STORAGE_FULL } from '@/platform/storage';
import { NOTHING_SET_NOTE, PrintAlignmentPanel, SAVE_WAITS_NOTE } from './PrintAlignmentPanel';
import { SAMPLE_CHEQUE } from './printAlignmentPreview';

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
  it('with nothing stored says that nothing is set, with both buttons disabled, and writes nothing', () => {
    render(<PrintAlignmentPanel />);
    expect(screen.getByLabelText('Orientation').textContent).toBe('Select orientation');
    expect(screen.getByLabelText('Position').textContent).toBe('Select alignment');
    expect(screen.getAllByRole('checkbox').map((box) => box.getAttribute('aria-checked'))).toEqual(['false', 'false']);
    expect(screen.getByText(NOTHING_SET_NOTE)).toBeTruthy();
    expect([button('Reset').disabled, button('Save print settings').disabled]).toEqual([true, true]);
    expect(stored()).toBeNull();
  });

  it('a stored record with an unknown alignment reads as nothing set', () => {
    localStorage.setItem(PRINT_PREFERENCES_STORAGE_KEY, JSON.stringify({ orientation: 'landscape', alignment: 'middle' }));
    render(<PrintAlignmentPanel />);
    expect(screen.getByLabelText('Orientation').textContent).toBe('Select orientation');
    expect(screen.getByText(NOTHING_SET_NOTE)).toBeTruthy();
  });

  it('ticking a flip and unticking it leaves nothing changed; a half-made choice says what saving waits for', async () => {
    render(<PrintAlignmentPanel />);
    await userEvent.click(screen.getByText('Flip horizontally'));
    expect([button('Reset').disabled, button('Save print settings').disabled]).toEqual([false, true]);
    expect(document.getElementById(button('Save print settings').getAttribute('aria-describedby')!)!.textContent).toBe(SAVE_WAITS_NOTE);
    await userEvent.click(screen.getByText('Flip horizontally'));
    expect([button('Reset').disabled, button('Save print settings').disabled]).toEqual([true, true]);
    expect(screen.queryByText(SAVE_WAITS_NOTE)).toBeNull();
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

  // Where the sheet shows the cheque, in millimetres of the A4 sheet, against where the print layout puts it.
  it.each<[string, PrintPreferences | null]>([
    ['nothing stored', null],
    ['portrait, top left', { orientation: 'portrait', alignment: 'top-left', flipHorizontal: false, flipVertical: false }],
    ['portrait, bottom right', { orientation: 'portrait', alignment: 'bottom-right', flipHorizontal: true, flipVertical: false }],
    ['landscape, bottom center', { orientation: 'landscape', alignment: 'bottom-center', flipHorizontal: false, flipVertical: true }],
    ['landscape, top right', { orientation: 'landscape', alignment: 'top-right', flipHorizontal: false, flipVertical: false }],
  ])('%s: the sheet shows the cheque where the print puts it', (_case, preferences) => {
    if (preferences) localStorage.setItem(PRINT_PREFERENCES_STORAGE_KEY, JSON.stringify(preferences));
    render(<PrintAlignmentPanel />);
    const sheet = part('print-alignment-sheet');
    const origin = sheet.getBoundingClientRect();
    const mm = sheet.clientWidth / 210;
    const box = part('print-alignment-box').getBoundingClientRect();
    const shown = [box.left - origin.left - sheet.clientLeft, box.top - origin.top - sheet.clientTop, box.width, box.height].map((px) => px / mm);
    const layout = computePrintLayout(SAMPLE_CHEQUE, preferences);
    const expected = [layout.offsetLeftMm, layout.offsetTopMm, layout.chequeWidthMm, layout.chequeHeightMm];
    shown.forEach((value, index) => expect(value).toBeCloseTo(expected[index]!, 0));
    // The face lies in the box as the print turns it: standing in portrait, lying otherwise.
    const face = part('print-alignment-face').getBoundingClientRect();
    expect([face.width / mm, face.height / mm].map(Math.round)).toEqual([Math.round(layout.chequeWidthMm), Math.round(layout.chequeHeightMm)]);
  });

  it('portrait with "Flip vertically" turns the face a quarter turn and mirrors it top to bottom on the sheet', async () => {
    render(<PrintAlignmentPanel />);
    await choose('Orientation', 'Portrait');
    await choose('Position', 'Top left');
    await userEvent.click(screen.getByText('Flip vertically'));
    const face = part('print-alignment-face');
    const box = part('print-alignment-box').getBoundingClientRect();
    const drawn = face.getBoundingClientRect();
    // The lying face, turned, stands in the standing box.
    expect(Math.abs(drawn.width - box.width)).toBeLessThan(1);
    expect(Math.abs(drawn.height - box.height)).toBeLessThan(1);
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
    await choose('Position', 'Top left');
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
