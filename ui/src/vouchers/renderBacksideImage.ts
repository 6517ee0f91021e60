// The backside's print image: the text alone, drawn off screen on a
// transparent canvas of the editing canvas's size and captured at the print
// resolution. The editing canvas's frame, dashed box and handles are tools,
// not print, and a blank text prints nothing.

import type { BacksideTextBox } from './backsideLayout';
import { backsideTextNode } from './backsideText';

export async function renderBacksideImage(
  canvasWidth: number,
  canvasHeight: number,
  box: BacksideTextBox,
  pixelRatio: number,
): Promise<Blob> {
  // The canvas library loads with the first image, not with the screen's script.
  const { default: Konva } = await import('konva');
  const container = document.createElement('div');
  const stage = new Konva.Stage({ container, width: canvasWidth, height: canvasHeight });
  try {
    const layer = new Konva.Layer({ listening: false });
    stage.add(layer);
    if (!box.isPlaceholder) layer.add(new Konva.Text({ ...backsideTextNode(box), x: box.x + box.padding, y: box.y }));
    layer.draw();
    const blob = await stage.toBlob({ pixelRatio, mimeType: 'image/png' });
    if (!(blob instanceof Blob)) throw new Error('The backside image could not be made.');
    return blob;
  } finally {
    stage.destroy();
  }
}
