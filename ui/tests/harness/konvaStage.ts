// Reads the studio's canvas scenes from a scenario. Konva registers itself on
// the page's window and keeps every stage in `Konva.stages`; each studio stage
// sits in an element marked `data-stage="<name>"`. Nodes are looked up with
// Konva's own selectors ("#field-payee", ".field-handle") and answered as
// their plain attributes, so tests compare positions and sizes, not pixels.

import type { Page } from 'playwright-core';
import { expect } from 'vitest';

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
  /** The address of an image node's element. */
  imageSrc?: string;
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
      type Container = { find(selector: string): Array<Node & Partial<Container>> };
      type KonvaStage = Container & { container(): HTMLElement };
      const konva = (window as unknown as { Konva?: { stages: KonvaStage[] } }).Konva;
      const host = document.querySelector(`[data-stage="${stageName}"]`);
      const found = host && konva?.stages.find((candidate) => host.contains(candidate.container()));
      if (!found) throw new Error(`No stage "${stageName}" on the page.`);
      // Konva's selectors have no descendant form: "#field-memo .field-outline" is found step by step.
      let matches: Array<Node & Partial<Container>> = [found as unknown as Node & Partial<Container>];
      for (const part of query.trim().split(/\s+/)) matches = matches.flatMap((parent) => parent.find?.(part) ?? []);
      return matches.map((node) => {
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
          imageSrc: node.attrs.image instanceof HTMLImageElement ? node.attrs.image.src : undefined,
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

/**
 * The stage's own size once the screen has settled. A stage follows the width
 * of its box, and that box moves while the screen still changes (a step
 * folding away, the page's scroll bar coming or going), so a size read the
 * moment the canvas appears may be one the stage leaves a frame later, and a
 * card rising into place moves the canvas under the mouse. Read until two
 * reads in a row agree, each spanning two frames in which neither the stage
 * nor its canvas moved, with the canvas drawn at the stage's size.
 */
export async function settledStageSize(page: Page, stage: string): Promise<{ width: number; height: number }> {
  const read = () =>
    page.evaluate(async (stageName) => {
      type KonvaStage = { container(): HTMLElement; width(): number; height(): number };
      const konva = (window as unknown as { Konva?: { stages: KonvaStage[] } }).Konva;
      const size = () => {
        const host = document.querySelector(`[data-stage="${stageName}"]`);
        const found = host && konva?.stages.find((candidate) => host.contains(candidate.container()));
        const canvas = host?.querySelector('canvas')?.getBoundingClientRect();
        if (!found || !canvas) return null;
        return { width: found.width(), height: found.height(), canvasX: canvas.x, canvasY: canvas.y, canvasWidth: canvas.width, canvasHeight: canvas.height };
      };
      const before = size();
      for (let frame = 0; frame < 2; frame += 1) await new Promise((resolve) => requestAnimationFrame(resolve));
      const after = size();
      const still =
        before !== null &&
        after !== null &&
        JSON.stringify(before) === JSON.stringify(after) &&
        Math.abs(after.canvasWidth - after.width) < 0.5 &&
        Math.abs(after.canvasHeight - after.height) < 0.5;
      return still ? { width: after.width, height: after.height } : null;
    }, stage);
  let last = '';
  let settled: { width: number; height: number } | null = null;
  await expect
    .poll(async () => {
      settled = await read();
      const key = JSON.stringify(settled);
      const agrees = settled !== null && key === last;
      last = key;
      return agrees;
    })
    .toBe(true);
  return settled!;
}

/** A stage point in viewport coordinates, as the mouse reaches it. */
export async function stagePoint(page: Page, stage: string, point: { x: number; y: number }): Promise<{ x: number; y: number }> {
  const box = await page.locator(`[data-stage="${stage}"] canvas`).first().boundingBox();
  if (!box) throw new Error(`The stage "${stage}" is not shown.`);
  return { x: box.x + point.x, y: box.y + point.y };
}

/**
 * Scrolls whatever scrolls the stage (the shell's main region, a sideways
 * frame) so that a stage point sits in the middle of the window, clear of
 * anything pinned to its edges (toasts, the sidebar's foot).
 */
async function centreOn(page: Page, stage: string, point: { x: number; y: number }): Promise<void> {
  const at = await stagePoint(page, stage, point);
  await page.locator(`[data-stage="${stage}"] canvas`).first().evaluate(
    (canvas, [x, y]) => {
      const scroller = (axis: 'x' | 'y') => {
        for (let element = canvas.parentElement; element; element = element.parentElement) {
          const style = getComputedStyle(element);
          const overflow = axis === 'x' ? style.overflowX : style.overflowY;
          const room = axis === 'x' ? element.scrollWidth > element.clientWidth : element.scrollHeight > element.clientHeight;
          if (room && /(auto|scroll)/.test(overflow)) return element;
        }
        return document.scrollingElement;
      };
      scroller('x')?.scrollBy({ left: x - window.innerWidth / 2, behavior: 'instant' });
      scroller('y')?.scrollBy({ top: y - window.innerHeight / 2, behavior: 'instant' });
    },
    [at.x, at.y] as const,
  );
}

/** Drags with the mouse from one stage point to another in small moves, as a hand does. */
export async function dragOnStage(
  page: Page,
  stage: string,
  from: { x: number; y: number },
  to: { x: number; y: number },
  steps = 12,
): Promise<void> {
  await centreOn(page, stage, { x: (from.x + to.x) / 2, y: (from.y + to.y) / 2 });
  const start = await stagePoint(page, stage, from);
  const end = await stagePoint(page, stage, to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(end.x, end.y, { steps });
  await page.mouse.up();
}
