import { createContext, useContext, useState, type ReactNode } from 'react';

export interface SidebarState {
  open: boolean;
  setOpen: (open: boolean) => void;
}

const SidebarContext = createContext<SidebarState | null>(null);

/** `open` and `setOpen` from the owner when it gives them, else the provider's own (closed at first). */
export function SidebarProvider({
  open: ownedOpen,
  setOpen: ownedSetOpen,
  children,
}: {
  open?: boolean;
  setOpen?: (open: boolean) => void;
  children: ReactNode;
}) {
  const [ownOpen, setOwnOpen] = useState(false);
  const value: SidebarState = {
    open: ownedOpen ?? ownOpen,
    setOpen: ownedSetOpen ?? setOwnOpen,
  };
  return <SidebarContext.Provider value={value}>{children}</SidebarContext.Provider>;
}

export function useSidebar(): SidebarState {
  const state = useContext(SidebarContext);
  if (!state) throw new Error('useSidebar must be used within a SidebarProvider');
  return state;
}
