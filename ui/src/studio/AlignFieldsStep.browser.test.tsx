import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import Konva from 'konva';
import { useState } from 'react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { TemplateField } from '@/engine/types';
import { AlignFieldsStep } from './AlignFieldsStep';
import { defaultTemplateFields } from './templateFields';
import { plainImageUrl } from './testing/plainImage';

afterEach(cleanup);

/** A 560 × 238 corrected image, as every new template starts with. */
const imageUrl = () => plainImageUrl(560, 238, '#f6f0de');

const changes: TemplateField[][] = [];

function Harness({ width = 500, initial = defaultTemplateFields() }: { width?: number; initial?: TemplateField[] }) {
  const [fields, setFields] = useState(initial);
  const [fontSize, setFontSize] = useState(18);
  return (
    <div style={{ width }}>
      <AlignFieldsStep
        image={{ url: imageUrl(), width: 560, height: 238 }}
        fields={fields}
        fontSize={fontSize}
        previewValues={{ payee: 'Harbour Lettings', crossing: '' }}
        isComplete={false}
        onFieldsChange={(next) => {
          changes.push(next);
          setFields(next);
        }}
        onFontSizeChange={setFontSize}
        onContinue={() => undefined}
        onEdit={() => undefined}
      />
    </div>
  );
}

function stage(): Konva.Stage {
  const host = document.querySelector('[data-stage="align-fields"]')!;
  return Konva.stages.find((candidate) => host.contains(candidate.container()))!;
}

const node = (selector: string) => stage().findOne<Konva.Group>(selector)!;

/** A mouse drag on the stage as Konva's drag handling receives it: down on the canvas, moves and up on the window. */
async function drag(from: { x: number; y: number }, to: { x: number; y: number }) {
  const canvas = stage().container().querySelector('canvas')!;
  const box = canvas.getBoundingClientRect();
  const at = (x: number, y: number) => ({ clientX: box.left + x, clientY: box.top + y, bubbles: true, button: 0, buttons: 1 });
  canvas.dispatchEvent(new MouseEvent('mousedown', at(from.x, from.y)));
  for (let step = 1; step <= 8; step += 1) {
    const x = from.x + ((to.x - from.x) * step) / 8;
    const y = from.y + ((to.y - from.y) * step) / 8;
    window.dispatchEvent(new MouseEvent('mousemove', at(x, y)));
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  window.dispatchEvent(new MouseEvent('mouseup', { ...at(to.x, to.y), buttons: 0 }));
  await new Promise((resolve) => requestAnimationFrame(resolve));
}

describe('AlignFieldsStep', () => {
  it('draws each visible field at its fractions of a 720 × 306 stage with its corner handles', async () => {
    render(<Harness />);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    expect(stage().size()).toEqual({ width: 720, height: 306 });
    const payee = node('#field-payee');
    expect(payee.x()).toBeCloseTo(0.18 * 720, 6);
    expect(payee.y()).toBeCloseTo(0.28 * 306, 6);
    expect(node('#handle-payee-br').position().x).toBeCloseTo((0.18 + 0.55) * 720, 6);
    expect(stage().find('#field-payee_line_2')).toHaveLength(0);
    expect(stage().find('.field-box')).toHaveLength(7);
    expect(stage().find('.field-handle')).toHaveLength(28);
    const text = payee.findOne('.field-text') as Konva.Text;
    expect(text.text()).toBe('Harbour Lettings');
    expect(text.fontSize()).toBeCloseTo((18 * 96 * (720 / 560)) / 72, 6);
    expect(text.fontFamily()).toBe('Space Grotesk Variable');
    // An empty crossing still shows its two short bars.
    expect(node('#field-crossing').find('.crossing-bar')).toHaveLength(2);
  });

  it('grows the stage with its box, up to 1000 px', async () => {
    render(<Harness width={1400} />);
    await vi.waitFor(() => expect(stage().width()).toBe(1000));
    expect(stage().height()).toBe(Math.round((1000 * 238) / 560));
  });

  it('keeps a dragged box on the stage and stores its drop as fractions', async () => {
    render(<Harness />);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    const start = node('#field-memo').position();
    changes.length = 0;
    // Far beyond the right and bottom edges: the box stops where it touches them.
    await drag({ x: start.x + 20, y: start.y + 10 }, { x: start.x + 900, y: start.y + 600 });
    await vi.waitFor(() => expect(changes.length).toBe(1));
    const memo = changes[0].find((field) => field.key === 'memo')!;
    expect(memo.x).toBeCloseTo(1 - 0.35, 6);
    expect(memo.y).toBeCloseTo((306 - 0.08 * 306) / 306, 6);
    expect(memo.width).toBe(0.35);
  });

  it('resizes from a corner with the opposite one kept, never below the minimum size', async () => {
    render(<Harness />);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    const before = node('#handle-date-tl').position();
    const right = (0.72 + 0.24) * 720;
    // The top-left handle past the right edge of the box: a 60 px box at the handle.
    await drag(before, { x: right + 5, y: before.y });
    await vi.waitFor(() => expect(node('#field-date').findOne('.field-outline')!.width()).toBe(60));
    const outline = node('#field-date').findOne('.field-outline')!;
    expect(outline.height()).toBeCloseTo((18 * 96 * (720 / 560)) / 72 + 10 * (720 / 560), 6);
    expect(node('#field-date').x()).toBeCloseTo(Math.min(right + 5, 720 - 60), 6);
    expect(node('#handle-date-tl').position().x).toBeCloseTo(node('#field-date').x(), 6);
  });

  it('applies a burst of resize moves once per frame, and the last position on release', async () => {
    render(<Harness />);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    const handle = node('#handle-memo-br').position();
    const canvas = stage().container().querySelector('canvas')!;
    const box = canvas.getBoundingClientRect();
    const at = (x: number, y: number) => ({ clientX: box.left + x, clientY: box.top + y, bubbles: true, button: 0, buttons: 1 });
    changes.length = 0;
    canvas.dispatchEvent(new MouseEvent('mousedown', at(handle.x, handle.y)));
    // Twenty moves inside one task: no frame can pass between them.
    for (let step = 1; step <= 20; step += 1) window.dispatchEvent(new MouseEvent('mousemove', at(handle.x + step * 5, handle.y + step)));
    expect(changes).toHaveLength(0);
    await new Promise((resolve) => requestAnimationFrame(resolve));
    expect(changes).toHaveLength(1);
    window.dispatchEvent(new MouseEvent('mouseup', { ...at(handle.x + 100, handle.y + 20), buttons: 0 }));
    expect(changes).toHaveLength(2);
    const memo = changes[1].find((field) => field.key === 'memo')!;
    expect(memo.width * 720).toBeCloseTo(0.35 * 720 + 100, 6);
  });

  it('hides and shows fields by their checkboxes and steps the font size within 8 to 36 pt', async () => {
    render(<Harness />);
    await userEvent.click(screen.getByRole('checkbox', { name: 'Show Payee Line 2' }));
    await vi.waitFor(() => expect(stage().find('#field-payee_line_2')).toHaveLength(1));
    await userEvent.click(screen.getByRole('checkbox', { name: 'Hide Memo' }));
    await vi.waitFor(() => expect(stage().find('#field-memo')).toHaveLength(0));
    expect(screen.getByRole('checkbox', { name: 'Show Memo' }).getAttribute('aria-checked')).toBe('false');
    for (let i = 0; i < 20; i += 1) await userEvent.click(screen.getByRole('button', { name: 'Increase font size' }));
    expect(screen.getByTestId('font-size').textContent).toBe('36 pt');
  });
});
