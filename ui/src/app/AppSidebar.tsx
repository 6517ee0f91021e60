// The shell's only navigation: a panel that widens under the pointer on a
// wide window, a top bar with a full-window drawer on a narrow one. Its
// movements are CSS transitions: the animation library is a fifth of the
// first script's size again, and only the studio needs more than these.

import { MenuIcon, SettingsIcon, XIcon, type LucideIcon } from 'lucide-react';
import type { CSSProperties, MouseEvent, ReactNode } from 'react';
import { cn } from '@/kit';
import type { AppType } from '@/data';
import { productMark, productName } from './brand';
import { navItemsForAppType } from './navItems';
import { SidebarProvider, useSidebar } from './sidebarContext';

export const SIDEBAR_OPEN_WIDTH_PX = 320;
export const SIDEBAR_CLOSED_WIDTH_PX = 72;

/** A label's fade and width change: 0.2 s as the panel opens, 0.12 s as it closes. */
const labelTransition = (open: boolean): CSSProperties => ({
  transitionProperty: 'opacity, max-width, transform',
  transitionDuration: open ? '200ms' : '120ms',
  transitionTimingFunction: 'ease-in-out',
});

export function SidebarLink({
  label,
  icon: Icon,
  active,
  onSelect,
}: {
  label: string;
  icon: LucideIcon;
  active: boolean;
  onSelect: () => void;
}) {
  const { open } = useSidebar();
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    // The page has no router: a click never changes the address.
    event.preventDefault();
    onSelect();
  };
  return (
    <a
      href="#"
      onClick={onClick}
      aria-current={active ? 'page' : undefined}
      data-active={active ? 'true' : undefined}
      className={cn(
        'flex h-11 items-center gap-3 rounded-xl px-3 text-sm font-medium transition-colors outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
        active ? 'bg-theme-600 text-white' : 'text-muted-foreground hover:bg-theme-600/10 hover:text-foreground',
      )}
    >
      <Icon aria-hidden="true" className="size-5 shrink-0" />
      <span
        style={{
          ...labelTransition(open),
          ...(open ? { opacity: 1, maxWidth: 192, transform: 'none' } : { opacity: 0, maxWidth: 0, transform: 'translateX(-4px)' }),
        }}
        className="overflow-hidden whitespace-nowrap"
      >
        {label}
      </span>
    </a>
  );
}

export function SidebarBrand() {
  const { open } = useSidebar();
  const bold = productName.slice(0, 4);
  const thin = productName.slice(4);
  return (
    <div className="flex items-center gap-3 px-1.5 py-2">
      <img src={productMark} alt={productName} width={36} height={36} className="size-9 shrink-0 rounded-lg" />
      <div
        style={{ ...labelTransition(open), ...(open ? { opacity: 1, maxWidth: 220 } : { opacity: 0, maxWidth: 0 }) }}
        className="overflow-hidden whitespace-nowrap"
      >
        <div className="text-lg leading-tight tracking-wide">
          <span className="font-bold">{bold}</span>
          <span className="font-thin">{thin}</span>
        </div>
        <div className="text-xs text-muted-foreground">Business cheques, simplified.</div>
      </div>
    </div>
  );
}

/**
 * The rail keeps its closed width in the layout; opened, the panel widens
 * over the content as a drawer does, so the page never moves sideways. A
 * chosen entry closes it: the view it opens must not lie under the panel
 * while the pointer is still on it.
 */
export function DesktopSidebar({ children }: { children: ReactNode }) {
  const { open, setOpen } = useSidebar();
  const closeOnChoice = (event: MouseEvent<HTMLElement>) => {
    if (event.target instanceof Element && event.target.closest('a')) setOpen(false);
  };
  return (
    <div data-slot="desktop-sidebar-rail" className="relative hidden h-full shrink-0 md:block" style={{ width: SIDEBAR_CLOSED_WIDTH_PX }}>
      <nav
        aria-label="Main"
        data-slot="desktop-sidebar"
        data-state={open ? 'open' : 'closed'}
        onMouseEnter={() => setOpen(true)}
        onMouseLeave={() => setOpen(false)}
        onClick={closeOnChoice}
        style={{ width: open ? SIDEBAR_OPEN_WIDTH_PX : SIDEBAR_CLOSED_WIDTH_PX }}
        className="absolute inset-y-0 left-0 z-30 flex flex-col gap-2 overflow-hidden border-r border-border bg-card px-2.5 py-4 transition-[width] duration-[220ms] ease-in-out data-[state=open]:shadow-surface-xl"
      >
        {children}
      </nav>
    </div>
  );
}

export function MobileSidebar({ children }: { children: ReactNode }) {
  const { open, setOpen } = useSidebar();
  return (
    <div data-slot="mobile-sidebar" className="md:hidden">
      <div className="flex h-10 items-center justify-between border-b border-border bg-card px-3">
        <span className="text-sm font-bold tracking-wide">{productName}</span>
        <button
          type="button"
          aria-label={open ? 'Close menu' : 'Open menu'}
          aria-expanded={open}
          onClick={() => setOpen(!open)}
          className="inline-flex size-8 items-center justify-center rounded-lg hover:bg-muted"
        >
          <MenuIcon aria-hidden="true" className="size-5" />
        </button>
      </div>
      {open && (
        <nav
          aria-label="Main"
          className="fixed inset-0 z-50 flex animate-in flex-col gap-2 bg-card p-6 duration-300 ease-in-out fade-in-0 slide-in-from-left-full"
        >
          <button
            type="button"
            aria-label="Close menu"
            onClick={() => setOpen(false)}
            className="absolute top-4 right-4 inline-flex size-8 items-center justify-center rounded-lg hover:bg-muted"
          >
            <XIcon aria-hidden="true" className="size-5" />
          </button>
          {children}
        </nav>
      )}
    </div>
  );
}

export interface AppSidebarProps {
  activeView: string;
  appType: AppType | string;
  onNavigate: (view: string) => void;
}

function SidebarContent({ activeView, appType, onNavigate }: AppSidebarProps) {
  return (
    <>
      <SidebarBrand />
      <div className="mt-4 flex flex-1 flex-col gap-1">
        {navItemsForAppType(appType).map((item) => (
          <SidebarLink
            key={item.view}
            label={item.label}
            icon={item.icon}
            active={item.view === activeView}
            onSelect={() => onNavigate(item.view)}
          />
        ))}
      </div>
      <SidebarLink
        label="Settings"
        icon={SettingsIcon}
        active={activeView === 'settings'}
        onSelect={() => onNavigate('settings')}
      />
    </>
  );
}

export function AppSidebar(props: AppSidebarProps) {
  return (
    <SidebarProvider>
      <DesktopSidebar>
        <SidebarContent {...props} />
      </DesktopSidebar>
      <MobileSidebar>
        <SidebarContent {...props} />
      </MobileSidebar>
    </SidebarProvider>
  );
}
