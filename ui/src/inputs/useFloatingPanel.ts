// Keeps an open floating panel beside its trigger: placed on the next frame
// after opening (once it can be measured), again on every resize and on
// every scroll anywhere in the page, and closed by a press outside it.

import { useEffect, useLayoutEffect, useState, type RefObject } from 'react';
import { placeFloatingPanel, type PanelPlacement } from './floatingPlacement';

export interface FloatingPanelOptions {
  open: boolean;
  triggerRef: RefObject<HTMLElement | null>;
  panelRef: RefObject<HTMLElement | null>;
  align: 'start' | 'end';
  /** The panel's size before it has been measured. */
  fallbackHeight: number;
  width: number;
  onOutsidePress: () => void;
}

export function useFloatingPanel({ open, triggerRef, panelRef, align, fallbackHeight, width, onOutsidePress }: FloatingPanelOptions) {
  const [placement, setPlacement] = useState<PanelPlacement | null>(null);

  useLayoutEffect(() => {
    if (!open) setPlacement(null);
  }, [open]);

  useEffect(() => {
    if (!open) return undefined;
    const place = () => {
      const trigger = triggerRef.current;
      if (!trigger) return;
      const panel = panelRef.current;
      const measured = panel?.getBoundingClientRect();
      setPlacement(
        placeFloatingPanel({
          trigger: trigger.getBoundingClientRect(),
          viewport: { width: window.innerWidth, height: window.innerHeight },
          panel: {
            width: measured && measured.width > 0 ? measured.width : width,
            height: measured && measured.height > 0 ? measured.height : fallbackHeight,
          },
          align,
        }),
      );
    };
    const frame = requestAnimationFrame(place);
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target && (triggerRef.current?.contains(target) || panelRef.current?.contains(target))) return;
      onOutsidePress();
    };
    window.addEventListener('resize', place);
    // Capture: scrolls of inner containers (the job table's box) do not bubble.
    document.addEventListener('scroll', place, true);
    document.addEventListener('mousedown', onPress);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('resize', place);
      document.removeEventListener('scroll', place, true);
      document.removeEventListener('mousedown', onPress);
    };
  }, [open, triggerRef, panelRef, align, fallbackHeight, width, onOutsidePress]);

  return placement;
}
