// How the backside text is drawn, shared by the editing canvas and the print
// image so that both wrap and place it alike.

import type { BacksideTextBox } from './backsideLayout';

export const BACKSIDE_TEXT_FONT = 'Inter, sans-serif';
export const BACKSIDE_TEXT_COLOUR = '#475569';

/** The text node's settings for a text box in canvas pixels, relative to the box's own corner. */
export function backsideTextNode(box: BacksideTextBox) {
  return {
    x: box.padding,
    y: 0,
    width: Math.max(1, box.width - 2 * box.padding),
    height: box.height,
    text: box.text,
    fontFamily: BACKSIDE_TEXT_FONT,
    fontStyle: 'bold',
    fontSize: box.fontSizePx,
    fill: BACKSIDE_TEXT_COLOUR,
    align: 'left' as const,
    verticalAlign: 'middle' as const,
    wrap: 'word' as const,
  };
}
