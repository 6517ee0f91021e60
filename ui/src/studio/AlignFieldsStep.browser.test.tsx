import '@/kit/theme.css';

import { cleanup, render, screen } from '@testing-library/react';
import Konva from 'konva';
import { useState } from 'react';
import { userEvent } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { planChequeFields } from '@/engine/field-plan';
import { ensureChequeFont } from '@/engine/measure';
import type { JobCheque, TemplateField } from '@/engine/types';
import { AlignFieldsStep } from './AlignFieldsStep';
import { defaultTemplateFields } from './templateFields';
import { plainImageUrl } from './testing/plainImage';

afterEach(cleanup);

/** A 560 × 238 corrected image, as every new template starts with. */
const imageUrl = () => plainImageUrl(560, 238, '#f6f0de');

const changes: TemplateField[][] = [];

const currencies: string[] = [];

interface HarnessProps {
  width?: number;
  initial?: TemplateField[];
  points?: number;
  values?: Record<string, string>;
}

function Harness({ width = 500, initial = defaultTemplateFields(), points = 18, values = { payee: 'Harbour Lettings', crossing: '' } }: HarnessProps) {
  const [fields, setFields] = useState(initial);
  const [fontSize, setFontSize] = useState(points);
  return (
    <div style={{ width }}>
      <AlignFieldsStep
        image={{ url: imageUrl(), width: 560, height: 238 }}
        fields={fields}
        fontSize={fontSize}
        previewValues={values}
        currency="AED"
        onCurrencyChange={(currency) => currencies.push(currency)}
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
    // An empty crossing prints no bars, so none show.
    expect(node('#field-crossing').find('.crossing-bar')).toHaveLength(0);
  });

  // Each sample as the paper gets it: the lines Konva lays out on screen are
  // the plan's one line per box, at the plan's size and place (the stage
  // draws 720 / 560 of an image pixel for each). Texts too wide for their
  // box are shrunk, not wrapped, on screen as on paper.
  const stageScale = 720 / 560;
  const paperCheque: JobCheque = {
    id: 'sample', number: 1, date: '24/04/2026', amount: '555,555.55', payee: 'Sample Long Payee Name Wrapping Over Two Lines Ltd.',
    amountWordsLine1: 'Five Hundred Fifty Five Thousand Five Hundred Fifty Five Dirhams', amountWordsLine2: 'and Fifty Five Fils Only',
    crossing: 'A/C Payee', memo: 'Invoice 1024',
  };
  const twoPayeeLines = defaultTemplateFields().map((field) => (field.key === 'payee_line_2' ? { ...field, visible: true } : field));
  const longMemo = 'Invoice 1024 for the rent of the whole of March';
  it.each([
    ['every default box at 18 pt', 18, {}, paperCheque.memo],
    ['every default box at 12 pt', 12, {}, paperCheque.memo],
    ['a narrow amount box at 12 pt', 12, { amount_numbers: { width: 0.14 } }, paperCheque.memo],
    ['a memo too long even at half its size', 18, { memo: { width: 0.2 } }, longMemo],
  ] as const)('draws %s in the lines the print gives it', async (_name, points, changes, memoText) => {
    await ensureChequeFont(Object.values(paperCheque).map(String));
    const fields = twoPayeeLines.map((field) => ({ ...field, ...(changes as Record<string, Partial<TemplateField>>)[field.key] }));
    const values = {
      payee: paperCheque.payee,
      amount_numbers: paperCheque.amount,
      amount_words_line_1: paperCheque.amountWordsLine1,
      amount_words_line_2: paperCheque.amountWordsLine2,
      date: paperCheque.date,
      crossing: paperCheque.crossing,
      memo: memoText,
    };
    const paper = planChequeFields({ fields, imageWidth: 560, imageHeight: 238, fontSize: points }, { ...paperCheque, memo: values.memo }, null);
    // The wizard splits the payee itself; the plan splits it afresh: the same two lines.
    values.payee = paper.find((planned) => planned.key === 'payee')!.text;
    const split = { ...values, payee_line_2: paper.find((planned) => planned.key === 'payee_line_2')!.text };
    render(<Harness initial={fields} points={points} values={split} />);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    for (const planned of paper) {
      const text = node(`#field-${planned.key}`).findOne<Konva.Text>('.field-text')!;
      const lines = text.textArr.map((line) => line.text);
      expect(lines, planned.key).toEqual([planned.text]);
      expect(text.fontSize(), planned.key).toBeCloseTo(planned.drawnFontSizePx * stageScale, 6);
      expect(text.x(), planned.key).toBeCloseTo(planned.textBox.x * stageScale, 6);
      expect(text.y(), planned.key).toBeCloseTo(planned.textBox.y * stageScale, 6);
    }
    const memo = paper.find((planned) => planned.key === 'memo')!;
    // Only the memo that runs past its box says so.
    expect(screen.queryByText('Too long for its box: runs past it on paper') !== null).toBe(memoText === longMemo);
    expect(memo.textWidth > memo.textBox.width).toBe(memoText === longMemo);
  });

  // In the loaded face, at the new template's 18 pt: its own crossing box
  // keeps the bars on its edges; the box it used to start with (0.08 of the
  // image, 19 pixels) is too short, and both the box and its row say so.
  it.each([
    ['a new template’s crossing box', undefined, null],
    ['a crossing box 0.08 of the image high', 0.08, 'Too short for its text: its bars would print outside it on paper'],
  ])('%s at 18 pt', async (_name, height, said) => {
    const fields = defaultTemplateFields().map((field) => (field.key === 'crossing' && height !== undefined ? { ...field, height } : field));
    await ensureChequeFont(['A/C Payee']);
    render(<Harness width={720} initial={fields} values={{ crossing: 'A/C Payee' }} />);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    const box = node('#field-crossing');
    const outline = box.findOne<Konva.Rect>('.field-outline')!;
    const bars = box.find<Konva.Rect>('.crossing-bar');
    await vi.waitFor(() => expect(bars).toHaveLength(2));
    if (said === null) {
      expect(screen.queryByText(/Too short for its text/)).toBeNull();
      expect(bars[0]!.y()).toBeCloseTo(0, 6);
      expect(bars[1]!.y() + bars[1]!.height()).toBeCloseTo(outline.height(), 6);
      expect(outline.stroke()).not.toBe('#d92d20');
    } else {
      await vi.waitFor(() => expect(screen.getByText(said)).toBeTruthy());
      expect(bars[1]!.y() + bars[1]!.height()).toBeGreaterThan(outline.height() + 1);
      expect(outline.stroke()).toBe('#d92d20');
    }
  });

  it('picks a box lying wholly under another by its row, draws it on top and lets it be dragged', async () => {
    // The memo box inside the second line of words, drawn before it is.
    const fields = defaultTemplateFields().map((field) => (field.key === 'memo' ? { ...field, x: 0.2, y: 0.51, width: 0.2, height: 0.07 } : field));
    const moved = [...fields.filter((field) => field.key !== 'memo'), fields.find((field) => field.key === 'memo')!];
    render(<Harness initial={[...moved.slice(0, 3), moved[7]!, ...moved.slice(3, 7)]} />);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    const memoBox = () => node('#field-memo');
    const wordsBox = () => node('#field-amount_words_line_2');
    expect(memoBox().zIndex()).toBeLessThan(wordsBox().zIndex());
    const start = memoBox().position();
    changes.length = 0;
    // Pressed where the memo lies, the upper box takes the drag.
    await drag({ x: start.x + 20, y: start.y + 10 }, { x: start.x + 20, y: start.y + 60 });
    await vi.waitFor(() => expect(changes.length).toBe(1));
    expect(changes[0]!.find((field) => field.key === 'memo')!.y).toBeCloseTo(0.51, 6);

    await userEvent.click(screen.getByRole('button', { name: 'Memo' }));
    expect(screen.getByRole('button', { name: 'Memo' }).getAttribute('aria-pressed')).toBe('true');
    await vi.waitFor(() => expect(memoBox().zIndex()).toBeGreaterThan(wordsBox().zIndex()));
    changes.length = 0;
    await drag({ x: start.x + 20, y: start.y + 10 }, { x: start.x + 20, y: start.y + 60 });
    await vi.waitFor(() => expect(changes.length).toBe(1));
    expect(changes[0]!.find((field) => field.key === 'memo')!.y * 306).toBeCloseTo(start.y + 50, 0);
  });

  it('chooses the currency the amount is spelled in beside the boxes', async () => {
    render(<Harness />);
    currencies.length = 0;
    await userEvent.click(screen.getByRole('combobox', { name: 'Default Currency' }));
    await userEvent.click(screen.getByRole('option', { name: 'USD' }));
    expect(currencies).toEqual(['USD']);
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
