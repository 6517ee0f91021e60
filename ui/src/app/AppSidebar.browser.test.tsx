import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import { page, userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppSidebar, SIDEBAR_CLOSED_WIDTH_PX, SIDEBAR_OPEN_WIDTH_PX } from './AppSidebar';
import { SidebarProvider, useSidebar } from './sidebarContext';

afterEach(cleanup);

const desktopNav = () => document.querySelector<HTMLElement>('[data-slot="desktop-sidebar"]')!;
const width = () => Math.round(desktopNav().getBoundingClientRect().width);
// The pointer goes to the desktop rail itself: a locator built from the
// element's label would also match the drawer's nav, which shares it.
const desktopRail = () => page.getByRole('navigation', { name: 'Main' }).first();

describe('AppSidebar on a wide window', () => {
  it('is 72 px closed, widens to 320 px under the pointer and narrows again when it leaves', async () => {
    await page.viewport(1200, 800);
    render(<AppSidebar activeView="payees" appType="GENERAL" onNavigate={() => {}} />);
    expect(width()).toBe(SIDEBAR_CLOSED_WIDTH_PX);
    await userEvent.hover(desktopRail());
    await expect.poll(width).toBe(SIDEBAR_OPEN_WIDTH_PX);
    await userEvent.unhover(desktopRail());
    await expect.poll(width).toBe(SIDEBAR_CLOSED_WIDTH_PX);
  });

  it('opens over the content: the page beside it does not move', async () => {
    await page.viewport(1200, 800);
    render(
      <div className="flex h-screen">
        <AppSidebar activeView="payees" appType="GENERAL" onNavigate={() => {}} />
        <main data-testid="content" className="flex-1">
          <button type="button">Refresh</button>
        </main>
      </div>,
    );
    const content = () => Math.round(screen.getByTestId('content').getBoundingClientRect().left);
    expect(content()).toBe(SIDEBAR_CLOSED_WIDTH_PX);
    await userEvent.hover(desktopRail());
    await expect.poll(width).toBe(SIDEBAR_OPEN_WIDTH_PX);
    expect(content()).toBe(SIDEBAR_CLOSED_WIDTH_PX);
    // The open panel lies above the content it covers.
    const panel = desktopNav().getBoundingClientRect();
    expect(document.elementFromPoint(panel.right - 10, 100)?.closest('[data-slot="desktop-sidebar"]')).not.toBeNull();
  });

  it('a chosen entry closes the open panel, so the view it opens is not left under it', async () => {
    await page.viewport(1200, 800);
    const onNavigate = vi.fn();
    render(<AppSidebar activeView="payees" appType="GENERAL" onNavigate={onNavigate} />);
    await userEvent.hover(desktopRail());
    await expect.poll(width).toBe(SIDEBAR_OPEN_WIDTH_PX);
    await userEvent.click(desktopNav().querySelectorAll('a')[1]);
    expect(onNavigate).toHaveBeenCalledWith('cheque-templates-banks');
    await expect.poll(width).toBe(SIDEBAR_CLOSED_WIDTH_PX);
  });

  it('marks the active view, and a click calls onNavigate without changing the address', async () => {
    await page.viewport(1200, 800);
    const onNavigate = vi.fn();
    const before = window.location.href;
    render(<AppSidebar activeView="payees" appType="REAL_ESTATE" onNavigate={onNavigate} />);
    const nav = screen.getByRole('navigation', { name: 'Main' });
    const links = [...nav.querySelectorAll('a')];
    expect(links.map((link) => link.textContent)).toEqual([
      'Print Cheques',
      'Templates & Banks',
      'Saved Cheque Jobs',
      'Saved Payment Vouchers',
      'Payees Directory',
      'Settings',
    ]);
    expect(links.filter((link) => link.getAttribute('aria-current') === 'page').map((link) => link.textContent)).toEqual([
      'Payees Directory',
    ]);
    await userEvent.click(links[5]);
    expect(onNavigate).toHaveBeenCalledWith('settings');
    expect(window.location.href).toBe(before);
  });
});

describe('AppSidebar on a narrow window', () => {
  it('shows a 40 px top bar whose menu opens a full-window drawer that stays open on navigation', async () => {
    await page.viewport(600, 800);
    const onNavigate = vi.fn();
    render(<AppSidebar activeView="create-cheque-job" appType="REAL_ESTATE" onNavigate={onNavigate} />);
    expect(desktopNav().getBoundingClientRect().width).toBe(0);
    const bar = document.querySelector('[data-slot="mobile-sidebar"] > div')!;
    expect(bar.getBoundingClientRect().height).toBe(40);
    await userEvent.click(screen.getByRole('button', { name: 'Open menu' }));
    const drawer = await vi.waitFor(() => {
      const nav = document.querySelector<HTMLElement>('[data-slot="mobile-sidebar"] nav');
      if (!nav) throw new Error('no drawer yet');
      return nav;
    });
    await expect.poll(() => Math.round(drawer.getBoundingClientRect().left)).toBe(0);
    expect(drawer.getBoundingClientRect().width).toBe(600);
    await userEvent.click(drawer.querySelectorAll('a')[1]);
    expect(onNavigate).toHaveBeenCalledWith('cheque-templates-banks');
    expect(document.querySelector('[data-slot="mobile-sidebar"] nav')).not.toBeNull();
    const closers = screen.getAllByRole('button', { name: 'Close menu' });
    await userEvent.click(closers[closers.length - 1]);
    await vi.waitFor(() => {
      if (document.querySelector('[data-slot="mobile-sidebar"] nav')) throw new Error('drawer still open');
    });
  });
});

describe('useSidebar', () => {
  it('fails outside a SidebarProvider, and a provider without an owner starts closed', () => {
    function Probe() {
      return <span>{useSidebar().open ? 'open' : 'closed'}</span>;
    }
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow('useSidebar must be used within a SidebarProvider');
    render(
      <SidebarProvider>
        <Probe />
      </SidebarProvider>,
    );
    expect(screen.getByText('closed')).toBeTruthy();
  });
});
