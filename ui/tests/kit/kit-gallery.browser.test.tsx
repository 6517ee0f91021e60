import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { page } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';

import {
  Button,
  Calendar,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  Popover,
  PopoverContent,
  PopoverTrigger,
  Select,
  SelectContent,
  SelectTrigger,
  SelectValue,
} from '@/kit';

import { CrossingItems, KitGallery } from './kit-gallery';

// The pictures are for looking at, not for keeping: they go to the tool cache
// under ui/node_modules (ignored by git; the test server may write only
// inside ui/). Resolved against this file's directory.
const screenshotDirectory = '../../node_modules/.cache/kit-gallery';

afterEach(cleanup);

async function settled() {
  await document.fonts.load('500 14px "Space Grotesk Variable"', 'VELLUMO');
  // The loading spinner turns forever; wait only for the enter animations.
  const finite = document
    .getAnimations()
    .filter((animation) => Number.isFinite(animation.effect?.getComputedTiming().endTime ?? 0));
  await Promise.all(finite.map((animation) => animation.finished.catch(() => undefined)));
}

describe('kit gallery', () => {
  it('renders every component and saves a screenshot', async () => {
    await page.viewport(1240, 1500);
    render(<KitGallery />);
    await settled();
    expect(screen.getByTestId('kit-gallery')).toBeTruthy();
    expect(document.querySelectorAll('[data-slot="calendar"]')).toHaveLength(2);
    const path = await page.screenshot({ path: `${screenshotDirectory}/kit-gallery.png` });
    expect(path).toContain('kit-gallery.png');
    // One picture per section too, at full size, for a closer look.
    const sections = [...document.querySelectorAll<HTMLElement>('[data-gallery-section]')];
    expect(sections.length).toBeGreaterThan(5);
    for (const [index, section] of sections.entries()) {
      await page.elementLocator(section).screenshot({ path: `${screenshotDirectory}/kit-section-${index + 1}.png` });
    }
  });

  it('renders an open popover and saves a screenshot', async () => {
    await page.viewport(600, 400);
    render(
      <div className="p-6">
        <Popover open>
          <PopoverTrigger asChild>
            <Button variant="outline">Pick a date</Button>
          </PopoverTrigger>
          <PopoverContent align="start" className="w-auto p-0">
            <Calendar mode="single" defaultMonth={new Date(2026, 11, 1)} selected={new Date(2026, 11, 16)} />
          </PopoverContent>
        </Popover>
      </div>,
    );
    await settled();
    const path = await page.screenshot({ path: `${screenshotDirectory}/kit-popover.png` });
    expect(path).toContain('kit-popover.png');
  });

  it('renders an open select list and saves a screenshot', async () => {
    await page.viewport(600, 400);
    render(
      <div className="p-6">
        <Select defaultOpen defaultValue="ac-payee">
          <SelectTrigger className="w-64" aria-label="Crossing">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <CrossingItems />
          </SelectContent>
        </Select>
      </div>,
    );
    await vi.waitFor(() => expect(screen.getByRole('listbox')).toBeTruthy());
    await settled();
    const path = await page.screenshot({ path: `${screenshotDirectory}/kit-select.png` });
    expect(path).toContain('kit-select.png');
  });

  it('renders an open dialog over the page and saves a screenshot', async () => {
    await page.viewport(1000, 700);
    render(
      <>
        <KitGallery />
        <Dialog open>
          <DialogContent>
            <DialogHeader>
              <DialogTitle>Rename payee</DialogTitle>
              <DialogDescription>The new name is used on every future cheque.</DialogDescription>
            </DialogHeader>
            <div className="flex flex-col gap-2">
              <Label htmlFor="d-name">Name</Label>
              <Input id="d-name" defaultValue="Acme Trading LLC" />
            </div>
            <DialogFooter>
              <Button variant="outline">Cancel</Button>
              <Button>Save</Button>
            </DialogFooter>
          </DialogContent>
        </Dialog>
      </>,
    );
    await settled();
    const path = await page.screenshot({ path: `${screenshotDirectory}/kit-dialog.png` });
    expect(path).toContain('kit-dialog.png');
  });
});
