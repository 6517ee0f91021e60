// Where a floating list or calendar opens beside its trigger: below it when
// it fits, above it when it does not and there is more room above, and never
// closer than the margin to the window's edges.

export const PANEL_MARGIN_PX = 16;
export const PANEL_GAP_PX = 8;

export interface TriggerRect {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export interface PanelPlacementInput {
  trigger: TriggerRect;
  viewport: { width: number; height: number };
  panel: { width: number; height: number };
  /** "start": the panel's left edge at the trigger's; "end": its right edge at the trigger's. */
  align: 'start' | 'end';
}

export interface PanelPlacement {
  top: number;
  left: number;
  upwards: boolean;
}

export function placeFloatingPanel({ trigger, viewport, panel, align }: PanelPlacementInput): PanelPlacement {
  const roomBelow = viewport.height - trigger.bottom - PANEL_MARGIN_PX;
  const roomAbove = trigger.top - PANEL_MARGIN_PX;
  const upwards = roomBelow < panel.height && roomAbove > roomBelow;
  const top = upwards
    ? Math.max(PANEL_MARGIN_PX, trigger.top - panel.height - PANEL_GAP_PX)
    : Math.min(trigger.bottom + PANEL_GAP_PX, viewport.height - panel.height - PANEL_MARGIN_PX);
  const wanted = align === 'start' ? trigger.left : trigger.right - panel.width;
  const left = Math.min(Math.max(PANEL_MARGIN_PX, wanted), viewport.width - panel.width - PANEL_MARGIN_PX);
  return { top, left, upwards };
}
