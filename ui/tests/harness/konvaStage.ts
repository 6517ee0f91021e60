// Reads the studio's canvas scenes from a scenario. Konva registers itself on
// the page's window and keeps every stage in `Konva.stages`; each studio stage
// sits in an element marked `data-stage="<name>"`. Nodes are looked up with
// Konva's own selectors ("#field-payee", ".field-handle") and answered as
// their plain attributes, so tests compare positions and sizes, not pixels.

import type { Page } from 'playwright-core';

export interface StageNode {
  className: string;
  id: string;
  name: string;
  x: number;
  y: number;
  width: number;
  height: number;
  /** Position on the stage, whatever groups the node sits in. */
  absoluteX: number;
  absoluteY: number;
  visible: boolean;
  text?: string;
  fontSize?: number;
  /** Every other attribute with a plain value. */
  attrs: Record<string, string | number | boolean>;
}

export async function stageNodes(page: Page, stage: string, selector: string): Promise<StageNode[]> {
  return page.evaluate(
    ([stageName, query]) => {
      type Node = {
        attrs: Record<string, unknown>;
        getClassName(): string;
        id(): string;
        name(): string;
        x(): number;
        y(): number;
        width(): number;
        height(): number;
        isVisible(): boolean;
        getAbsolutePosition(): { x: number; y: number };
      };
      type KonvaStage = { container(): HTMLElement; find(selector: string): Node[] };
      const konva = (window as unknown as { Konva?: { stages: KonvaStage[] } }).Konva;
      const host = document.querySelector(`[data-stage="${stageName}"]`);
      const found = host && konva?.stages.find((candidate) => host.contains(candidate.container()));
      if (!found) throw new Error(`No stage "${stageName}" on the page.`);
      return found.find(query).map((node) => {
        const attrs: Record<string, string | number | boolean> = {};
        for (const [key, value] of Object.entries(node.attrs)) {
          if (['string', 'number', 'boolean'].includes(typeof value)) attrs[key] = value as string | number | boolean;
        }
        const absolute = node.getAbsolutePosition();
        return {
          className: node.getClassName(),
          id: node.id(),
          name: node.name(),
          x: node.x(),
          y: node.y(),
          width: node.width(),
          height: node.height(),
          absoluteX: absolute.x,
          absoluteY: absolute.y,
          visible: node.isVisible(),
          text: typeof node.attrs.text === 'string' ? node.attrs.text : undefined,
          fontSize: typeof node.attrs.fontSize === 'number' ? node.attrs.fontSize : undefined,
          attrs,
        };
      });
    },
    [stage, selector] as const,
  );
}

export async function stageNode(page: Page, stage: string, selector: string): Promise<StageNode> {
  const [node, ...more] = await stageNodes(page, stage, selector);
  if (!node || more.length > 0) throw new Error(`Expected one node "${selector}" on "${stage}", found ${more.length + (node ? 1 : 0)}.`);
  return node;
}

/** A stage point in page coordinates (the stage may have scrolled). */
export async function stagePoint(page: Page, stage: string, point: { x: number; y: number }): Promise<{ x: number; y: number }> {
  const canvas = page.locator(`[data-stage="${stage}"] canvas`).first();
  await canvas.scrollIntoViewIfNeeded();
  const box = await canvas.boundingBox();
  if (!box) throw new Error(`The stage "${stage}" is not shown.`);
  return { x: box.x + point.x, y: box.y + point.y };
}

/** Drags with the mouse from one stage point to another in small moves, as a hand does. */
export async function dragOnStage(
  page: Page,
  stage: string,
  from: { x: number; y: number },
  to: { x: number; y: number },
  steps = 12,
): Promise<void> {
  const start = await stagePoint(page, stage, from);
  const end = await stagePoint(page, stage, to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(end.x, end.y, { steps });
  await page.mouse.up();
}
