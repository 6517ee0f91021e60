import '@/kit/theme.css';

import { cleanup, render, screen, within } from '@testing-library/react';
import type Konva from 'konva';
import { useState } from 'react';
import { page, userEvent } from 'vitest/browser';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChequeTemplate } from '@/engine/types';
import { defaultTemplateFields } from './templateFields';
import { TemplateOverrideEditor } from './TemplateOverrideEditor';
import { dragOnStage, stageNamed } from './testing/konvaStages';
import { plainImageUrl } from './testing/plainImage';

// A desktop window: the stage and its 360 px panel side by side.
beforeEach(() => page.viewport(1600, 1000));
afterEach(cleanup);

const template: ChequeTemplate = {
  id: 't1',
  name: 'Harbour Current Account',
  imageUrl: plainImageUrl(560, 238, '#eef3f8'),
  imageWidth: 560,
  imageHeight: 238,
  fontSize: 14,
  currency: 'AED',
  decimalPlaces: 2,
  fields: defaultTemplateFields(),
};

interface Outcome {
  applied: ChequeTemplate[];
  resets: number;
}

/** An opener as the job page is one: the editor exists only while open. */
function Opener({ width, outcome, start = template }: { width: number; outcome: Outcome; start?: ChequeTemplate }) {
  const [open, setOpen] = useState(true);
  return (
    <div>
      <button type="button" onClick={() => setOpen(true)}>
        Edit template
      </button>
      <style>{`[data-stage="override-editor"] { width: ${width}px; flex: none; }`}</style>
      {open ? (
        <TemplateOverrideEditor
          open={open}
          onOpenChange={setOpen}
          template={start}
          onApply={(next) => outcome.applied.push(next)}
          onReset={() => (outcome.resets += 1)}
        />
      ) : null}
    </div>
  );
}

const stage = () => stageNamed('override-editor');
const node = (id: string) => stage().findOne<Konva.Group>(id)!;
const dialog = () => screen.getByRole('dialog');
const card = (title: string) =>
  within(dialog())
    .getAllByText(title, { selector: 'span' })
    .map((element) => element.closest('[data-slot="override-field-card"]') as HTMLElement)
    .find(Boolean)!;

/** Once the dialog's opening animation is over, pointer positions map one to one onto the stage. */
async function settled(width: number) {
  await vi.waitFor(() => expect(stage().content.getBoundingClientRect().width).toBeCloseTo(width, 3));
}

function renderEditor(width: number, start?: ChequeTemplate) {
  const outcome: Outcome = { applied: [], resets: 0 };
  render(<Opener width={width} outcome={outcome} start={start} />);
  return outcome;
}

describe('TemplateOverrideEditor', () => {
  it.each([
    [600, 720],
    [1400, 1000],
  ])('a %s px container shows a %s px stage', async (container, width) => {
    renderEditor(container);
    await vi.waitFor(() => expect(stage().width()).toBe(width));
    expect(stage().height()).toBe(Math.round((width * 238) / 560));
    const pane = stage().container().closest('[data-stage="override-editor"]') as HTMLElement;
    expect(pane.scrollWidth > pane.clientWidth).toBe(container < 720);
  });

  it('a moved field, a resized one and a font size are applied with every field, hidden ones too', async () => {
    const outcome = renderEditor(1000);
    await settled(1000);
    const memo = node('#field-memo').position();
    await dragOnStage('override-editor', { x: memo.x + 10, y: memo.y + 5 }, { x: memo.x + 110, y: memo.y - 20 });
    await vi.waitFor(() => expect(node('#field-memo').x()).toBeCloseTo(memo.x + 100, 0));
    const corner = node('#handle-date-tl').position();
    // Past the box's right side: the box keeps its 36 px minimum and follows the handle.
    await dragOnStage('override-editor', corner, { x: 990, y: corner.y });
    await vi.waitFor(() => expect(node('#field-date').findOne('.field-outline')!.width()).toBe(36));
    await userEvent.click(screen.getByRole('button', { name: 'Increase default font size' }));
    await userEvent.click(screen.getByRole('button', { name: 'Apply' }));

    expect(outcome.applied).toHaveLength(1);
    const [applied] = outcome.applied;
    expect(applied.fontSize).toBe(15);
    expect(applied.fields.map((field) => field.key)).toEqual(template.fields.map((field) => field.key));
    const byKey = Object.fromEntries(applied.fields.map((field) => [field.key, field]));
    expect(byKey.memo.x).toBeCloseTo(0.2, 2);
    expect(byKey.memo.width).toBe(0.35);
    expect(byKey.date.width * 1000).toBeCloseTo(36, 6);
    expect(byKey.date.x * 1000).toBeCloseTo(1000 - 36, 6);
    expect(byKey.payee_line_2.visible).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('cards: the payee’s two lines, a group font size, a case that cannot be cleared, the date format', async () => {
    const outcome = renderEditor(1000);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    await userEvent.click(within(card('Payee')).getByRole('switch', { name: 'Toggle Payee Line 2 visibility' }));
    await vi.waitFor(() => expect(stage().find('#field-payee_line_2')).toHaveLength(1));
    const payeeTexts = () => ['#field-payee', '#field-payee_line_2'].map((id) => node(id).findOne('.field-text')!.getAttr('text')).join(' ').trim();
    expect(payeeTexts()).toBe('Sample Long Payee Name Wrapping Over Two Lines Ltd.');

    const words = card('Amount in words');
    await userEvent.click(within(words).getByRole('button', { name: 'Increase Amount in words font size' }));
    expect(within(words).getByText('15 pt')).toBeTruthy();
    await userEvent.click(within(words).getByRole('radio', { name: 'Uppercase' }));
    await userEvent.click(within(words).getByRole('radio', { name: 'Uppercase' }));
    await userEvent.click(within(card('Memo')).getByRole('switch', { name: 'Toggle Memo visibility' }));
    await vi.waitFor(() => expect(stage().find('#field-memo')).toHaveLength(0));

    const date = card('Date');
    expect(within(date).queryByRole('radio')).toBeNull();
    await userEvent.click(within(date).getByRole('combobox', { name: 'Date format' }));
    await userEvent.click(screen.getByRole('option', { name: 'YYYY-MM-DD' }));
    await vi.waitFor(() => expect(node('#field-date').findOne('.field-text')!.getAttr('text')).toBe('2026-04-24'));
    await vi.waitFor(() => expect(screen.queryByRole('listbox')).toBeNull());

    await userEvent.click(screen.getByRole('button', { name: 'Apply' }));
    const byKey = Object.fromEntries(outcome.applied[0].fields.map((field) => [field.key, field]));
    expect([byKey.amount_words_line_1.fontSize, byKey.amount_words_line_2.fontSize]).toEqual([15, 15]);
    expect([byKey.amount_words_line_1.caseMode, byKey.amount_words_line_2.caseMode]).toEqual(['upper', 'upper']);
    expect([byKey.payee_line_2.visible, byKey.memo.visible]).toEqual([true, false]);
    expect(byKey.date.dateFormat).toBe('yyyy-mm-dd');
    expect(outcome.applied[0].fontSize).toBe(14);
  });

  it('a card picks its field, drawn above the others, and says when the print cannot fit its text', async () => {
    // An amount at 36 pt needs less than half its size in its box: the print lets it run past.
    const fields = defaultTemplateFields().map((field) => (field.key === 'amount_numbers' ? { ...field, fontSize: 36 } : field));
    renderEditor(1000, { ...template, fields });
    await vi.waitFor(() => expect(stage()).toBeDefined());
    const boxes = () => stage().find('.field-box');
    const memoTitle = within(card('Memo')).getByRole('button', { name: 'Memo' });
    expect(memoTitle.getAttribute('aria-pressed')).toBe('false');
    await userEvent.click(within(card('Amount in words')).getByRole('button', { name: 'Amount in words' }));
    await vi.waitFor(() => expect(boxes().at(-1)!.id()).toBe('field-amount_words_line_1'));
    await userEvent.click(memoTitle);
    expect(memoTitle.getAttribute('aria-pressed')).toBe('true');
    await vi.waitFor(() => expect(boxes().at(-1)!.id()).toBe('field-memo'));

    const amount = card('Amount (numbers)');
    await vi.waitFor(() => expect(within(amount).getByText('Too long for its box: runs past it on paper')).toBeTruthy());
    expect(within(card('Memo')).queryByText('Too long for its box: runs past it on paper')).toBeNull();
    const text = node('#field-amount_numbers').findOne<Konva.Text>('.field-text')!;
    expect(text.textArr).toHaveLength(1);
    expect(text.fontSize()).toBeCloseTo(((36 * 96) / 72 / 2) * (1000 / 560), 6);
  });

  // A walked office's crossing box: 0.08 of a 245-pixel image for a 12 pt text.
  it('the Crossing card says when its box is too short for the bars to stay on its edges', async () => {
    const short = defaultTemplateFields().map((field) => (field.key === 'crossing' ? { ...field, y: 0.08, height: 0.08 } : field));
    renderEditor(1000, { ...template, imageUrl: plainImageUrl(560, 245, '#eef3f8'), imageHeight: 245, fontSize: 12, fields: short });
    await vi.waitFor(() => expect(stage()).toBeDefined());
    const said = 'Too short for its text: its bars would print outside it on paper';
    await vi.waitFor(() => expect(within(card('Crossing')).getByText(said)).toBeTruthy());
    expect(within(card('Memo')).queryByText(said)).toBeNull();
    expect(node('#field-crossing').findOne<Konva.Rect>('.field-outline')!.stroke()).toBe('#d92d20');
  });

  it('Reset asks nothing; Escape drops the edits and the next opening starts from the template', async () => {
    const outcome = renderEditor(1000);
    await vi.waitFor(() => expect(stage()).toBeDefined());
    await userEvent.click(screen.getByRole('button', { name: 'Reset' }));
    expect(outcome.resets).toBe(1);
    expect(screen.queryByRole('dialog')).toBeNull();

    await userEvent.click(screen.getByRole('button', { name: 'Edit template' }));
    await userEvent.click(within(card('Memo')).getByRole('switch', { name: 'Toggle Memo visibility' }));
    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Edit template' }));
    expect(within(card('Memo')).getByRole('switch', { name: 'Toggle Memo visibility' }).getAttribute('aria-checked')).toBe('true');
    expect(outcome.applied).toEqual([]);
  });

  it('an image that does not load leaves every box, text and handle', async () => {
    renderEditor(1000, { ...template, imageUrl: 'data:image/png;base64,AAAA' });
    await vi.waitFor(() => expect(stage().find('.field-box')).toHaveLength(7));
    expect(stage().find('.cheque-image')).toHaveLength(0);
    expect(stage().find('.field-handle')).toHaveLength(28);
    expect(node('#field-crossing').findOne('.field-text')!.getAttr('text')).toBe('A/C Payee');
  });
});
