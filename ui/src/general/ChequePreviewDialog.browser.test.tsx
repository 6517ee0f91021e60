import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { page } from 'vitest/browser';
import { afterEach, describe, expect, it } from 'vitest';
import { cheque, template } from '@/engine/test-fixtures';
import { ChequePreviewDialog } from './ChequePreviewDialog';

afterEach(cleanup);

const inside = (rect: DOMRect) =>
  rect.left >= 0 && rect.top >= 0 && rect.right <= window.innerWidth && rect.bottom <= window.innerHeight;

describe('ChequePreviewDialog', () => {
  // The application's default window, a smaller one, and one with room for the full 960 px.
  it.each([
    [1200, 800, 960],
    [1024, 720, null],
    [1600, 1000, 960],
  ])('at %i × %i the whole cheque and the actions are on screen', async (width, height, drawnWidth) => {
    await page.viewport(width, height);
    // A 200 × 90 mm cheque: 432 px high at 960 px.
    render(
      <ChequePreviewDialog open onOpenChange={() => {}} template={template({ chequeWidthMm: 200, chequeHeightMm: 90 })} cheque={cheque()} onPrint={() => {}} printDisabled={false} />,
    );
    const dialog = (await screen.findByRole('dialog')).getBoundingClientRect();
    const stage = document.querySelector<HTMLElement>('[data-slot="scaled-cheque-stage"]')!;
    expect(inside(dialog)).toBe(true);
    expect(inside(stage.getBoundingClientRect())).toBe(true);
    // Nothing of the cheque is cut: the stage is wholly inside the dialog.
    const shown = stage.getBoundingClientRect();
    expect(shown.left).toBeGreaterThanOrEqual(dialog.left);
    expect(shown.right).toBeLessThanOrEqual(dialog.right);
    expect(inside(screen.getByRole('button', { name: 'Print' }).getBoundingClientRect())).toBe(true);
    for (const close of screen.getAllByRole('button', { name: 'Close' })) expect(inside(close.getBoundingClientRect())).toBe(true);
    if (drawnWidth !== null) expect(stage.clientWidth).toBe(drawnWidth);
  });
});
