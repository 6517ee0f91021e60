// Test-only: reads the studio's canvas scene graphs by name and drags their
// nodes with mouse events, the way a user's pointer reaches Konva (press on
// the stage's content, moves and release on the window).

import Konva from 'konva';
import type { Point } from '../cornerQuad';

export function stageNamed(name: string): Konva.Stage {
  const stage = Konva.stages.find((candidate) => candidate.name() === name);
  if (!stage) throw new Error(`No stage named ${name}.`);
  return stage;
}

export function nodeNamed<T extends Konva.Node = Konva.Shape>(stageName: string, nodeName: string): T {
  const node = stageNamed(stageName).findOne<T>(`.${nodeName}`);
  if (!node) throw new Error(`No node named ${nodeName} on ${stageName}.`);
  return node;
}

export const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

function mouse(target: EventTarget, type: string, stage: Konva.Stage, at: Point) {
  const box = stage.content.getBoundingClientRect();
  target.dispatchEvent(
    new MouseEvent(type, { bubbles: true, cancelable: true, clientX: box.left + at.x, clientY: box.top + at.y, button: 0, buttons: type === 'mouseup' ? 0 : 1 }),
  );
}

/** Drags a node from where it is to a stage point in `steps` moves, a frame apart. */
export async function dragNodeTo(stageName: string, nodeName: string, to: Point, steps = 6): Promise<void> {
  await dragOnStage(stageName, nodeNamed(stageName, nodeName).getAbsolutePosition(), to, steps);
}

/** A press at one stage point, moves a frame apart and a release at another. */
export async function dragOnStage(stageName: string, from: Point, to: Point, steps = 6): Promise<void> {
  const stage = stageNamed(stageName);
  mouse(stage.content, 'mousedown', stage, from);
  for (let step = 1; step <= steps; step += 1) {
    const at = { x: from.x + ((to.x - from.x) * step) / steps, y: from.y + ((to.y - from.y) * step) / steps };
    mouse(window, 'mousemove', stage, at);
    await nextFrame();
  }
  mouse(window, 'mouseup', stage, to);
  await nextFrame();
}

/**
 * What a field editor's stage draws of its texts and bars, at `pixelRatio`
 * canvas pixels per stage pixel: the stage redrawn with the box outlines and
 * corner handles left out (they are drawn in the text's own colour), and put
 * back as they were.
 */
export function stageTextCanvas(stage: Konva.Stage, pixelRatio: number): HTMLCanvasElement {
  const chrome = stage.find('.field-outline, .field-handle').filter((node) => node.visible());
  for (const node of chrome) node.visible(false);
  try {
    return stage.toCanvas({ pixelRatio });
  } finally {
    for (const node of chrome) node.visible(true);
  }
}
