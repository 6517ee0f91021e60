import { describe, expect, it } from 'vitest';
import { placeFloatingPanel } from './floatingPlacement';

const viewport = { width: 1200, height: 800 };
const rect = (top: number, left: number, width = 200, height = 32) => ({ top, bottom: top + height, left, right: left + width });

describe('placeFloatingPanel', () => {
  it.each([
    ['opens below a trigger near the top', rect(100, 300), { width: 200, height: 320 }, 'start', { top: 140, left: 300, upwards: false }],
    ['opens upwards near the bottom when there is more room above', rect(700, 300), { width: 200, height: 320 }, 'start', { top: 372, left: 300, upwards: true }],
    ['stays below when neither side fits but below has more room', rect(300, 300), { width: 200, height: 600 }, 'start', { top: 184, left: 300, upwards: false }],
    ['is held 16 px below the top when it opens upwards and is tall', rect(500, 300), { width: 200, height: 600 }, 'start', { top: 16, left: 300, upwards: true }],
    ['keeps 16 px from the left edge', rect(100, 4), { width: 200, height: 320 }, 'start', { top: 140, left: 16, upwards: false }],
    ['keeps 16 px from the right edge', rect(100, 1100), { width: 200, height: 320 }, 'start', { top: 140, left: 984, upwards: false }],
    ['lines up its right edge with the trigger’s (date panel)', rect(100, 500, 140), { width: 304, height: 420 }, 'end', { top: 140, left: 336, upwards: false }],
    ['a date panel at the left edge still keeps 16 px', rect(100, 20, 140), { width: 304, height: 420 }, 'end', { top: 140, left: 16, upwards: false }],
    ['a date panel near the bottom opens upwards', rect(740, 500, 140), { width: 304, height: 420 }, 'end', { top: 312, left: 336, upwards: true }],
  ] as const)('%s', (_name, trigger, panel, align, expected) => {
    expect(placeFloatingPanel({ trigger, viewport, panel, align })).toEqual(expected);
  });
});
