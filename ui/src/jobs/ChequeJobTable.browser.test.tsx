import { cleanup, render, screen, within } from '@testing-library/react';
import { userEvent } from '@vitest/browser/context';
import { afterEach, describe, expect, it, vi } from 'vitest';
import '@/kit/theme.css';
import type { ChequeJob, ChequeTemplate, Payee } from '@/data';
import { defaultFields, field } from '@/engine/test-fixtures';
import { ROW_HEIGHT_PX, chequeRowHeight } from './jobTableRows';
import { JobTableHarness } from './testing/JobTableHarness';

afterEach(() => {
  cleanup();
});

const template: ChequeTemplate = {
  id: 'tpl', name: 'Bank', imageWidth: 1600, imageHeight: 720, fontSize: 12, fields: defaultFields(), chequeWidthMm: 200, chequeHeightMm: 90,
};
const payee = (id: string, name: string): Payee => ({ id, name, phone: null, address: null, createdAt: '', updatedAt: '' });
const payees = [payee('p1', 'ACME Co Ltd'), payee('p2', 'Harbour Trust')];
const savePayee = async () => true;

function Job({ job, tpl = template }: { job: Partial<ChequeJob>; tpl?: ChequeTemplate }) {
  return <JobTableHarness job={job} template={tpl} payees={payees} onSavePayee={savePayee} />;
}

const row = (n: number) => document.querySelector<HTMLElement>(`tr[data-cheque-number="${n}"]`)!;
const header = (name: string) => screen.getByRole('checkbox', { name: `Print ${name} on all cheques` });

describe('ChequeJobTable', () => {
  it('a crossing header shows the switches, greyed while no cheque has a crossing, and switches them all', async () => {
    render(<Job job={{ payee: 'ACME Co Ltd', amount: '100.00', chequeCount: 1, crossing: 'no_crossing' }} />);
    const crossing = header('crossing');
    expect(crossing.getAttribute('data-state')).toBe('checked');
    expect(crossing.getAttribute('data-nothing-to-print')).toBe('true');
    await userEvent.click(crossing);
    expect(crossing.getAttribute('data-state')).toBe('unchecked');
    expect(within(row(1)).getByRole('checkbox', { name: 'Print crossing on cheque 1' }).getAttribute('data-state')).toBe('unchecked');
    await userEvent.click(crossing);
    expect(crossing.getAttribute('data-state')).toBe('checked');
  });

  it('shows "—" for a cheque without words; an edit takes its printed mark and "Reprint" away', async () => {
    render(<Job job={{ payee: 'ACME Co Ltd', amount: '', chequeCount: 2 }} />);
    expect(row(1).querySelector('[data-slot="amount-words"]')!.textContent).toBe('—');
    await userEvent.click(within(row(2)).getByRole('checkbox', { name: 'Cheque 2 printed' }));
    expect(within(row(2)).queryByRole('button', { name: 'Reprint cheque 2' })).not.toBeNull();
    const amount = within(row(2)).getByRole('textbox', { name: 'Amount of cheque 2' });
    await userEvent.type(amount, '1250');
    expect((amount as HTMLInputElement).value).toBe('1,250');
    expect(row(2).querySelector('[data-slot="amount-words"]')!.textContent).toBe('One Thousand Two Hundred Fifty Only');
    expect(within(row(2)).queryByRole('button', { name: 'Print cheque 2' })).not.toBeNull();
    expect(within(row(2)).getByRole('checkbox', { name: 'Cheque 2 printed' }).getAttribute('data-state')).toBe('unchecked');
  });

  it('keeps one payee list open: opening row 3’s closes row 1’s and forgets its search', async () => {
    render(<Job job={{ payee: 'ACME Co Ltd', amount: '100.00', chequeCount: 3 }} />);
    await userEvent.click(within(row(1)).getByRole('combobox', { name: 'Payee of cheque 1' }));
    await userEvent.type(await screen.findByPlaceholderText('Search payees...'), 'harbour');
    // Row 1's list lies over the rows below it; press row 3's trigger as the mouse would reach it.
    const third = within(row(3)).getByRole('combobox', { name: 'Payee of cheque 3' });
    third.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    await vi.waitFor(() => expect(within(row(1)).getByRole('combobox', { name: 'Payee of cheque 1' }).getAttribute('aria-expanded')).toBe('false'));
    third.click();
    await vi.waitFor(() => expect(within(row(3)).getByRole('combobox', { name: 'Payee of cheque 3' }).getAttribute('aria-expanded')).toBe('true'));
    expect(within(row(1)).getByRole('combobox', { name: 'Payee of cheque 1' }).getAttribute('aria-expanded')).toBe('false');
    expect((screen.getByPlaceholderText('Search payees...') as HTMLInputElement).value).toBe('');
    await vi.waitFor(() => expect(screen.queryAllByRole('option')).toHaveLength(2));
    await userEvent.click(screen.getByRole('option', { name: 'Harbour Trust' }));
    expect(within(row(3)).getByRole('combobox', { name: 'Payee of cheque 3' }).textContent).toBe('Harbour Trust');
    expect(within(row(1)).getByRole('combobox', { name: 'Payee of cheque 1' }).textContent).toBe('ACME Co Ltd');
  });

  it('without crossing and memo fields has six columns, and a preview row spans them all', async () => {
    const plain = { ...template, fields: defaultFields().filter((f) => f.key !== 'crossing' && f.key !== 'memo').concat(field('memo', { visible: false })) };
    render(<Job job={{ payee: 'ACME Co Ltd', amount: '100.00', chequeCount: 1 }} tpl={plain} />);
    expect(screen.getAllByRole('columnheader')).toHaveLength(6);
    await userEvent.click(within(row(1)).getByRole('button', { name: 'View cheque 1' }));
    const preview = document.querySelector('tr[data-cheque-preview-row="repeat-0"] td')!;
    expect(preview.getAttribute('colspan')).toBe('6');
    expect(preview.querySelector('[data-slot="scaled-cheque-preview"]')).not.toBeNull();
  });

  it('a column is dragged wider without limit and never narrower than its minimum', async () => {
    render(<Job job={{ payee: 'ACME Co Ltd', amount: '100.00', chequeCount: 1 }} />);
    const column = () => document.querySelectorAll('col')[1]!.getBoundingClientRect().width;
    await dragColumn('Payee', -200);
    await vi.waitFor(() => expect(column()).toBe(192));
    await dragColumn('Payee', 600);
    await vi.waitFor(() => expect(column()).toBe(792));
  });

  // The memo box is 560 of 1600 pixels at 12 pt: at half size about 110 characters fit.
  it('says under a memo or payee that would print past its box, in that row, whose height holds the note', async () => {
    const note = 'Too long for its box: it would print past it on paper.';
    const long = 'Rent for the flat and its parking '.repeat(9).slice(0, 300);
    render(<Job job={{ payee: 'ACME Co Ltd', amount: '100.00', chequeCount: 3, memo: long }} />);
    await vi.waitFor(() => expect(screen.getAllByText(note)).toHaveLength(3));
    const memo = within(row(2)).getByRole('textbox', { name: 'Memo of cheque 2' });
    expect(memo.getAttribute('aria-describedby')).toBe(within(row(2)).getByText(note).id);
    // At the memo column's narrowest the note still fits the row the table counts on.
    await dragColumn('Memo', -400);
    expect(row(1).getBoundingClientRect().height).toBe(chequeRowHeight(true));
    expect(row(1).querySelector('[data-slot="past-box-note"]')!.getBoundingClientRect().bottom).toBeLessThanOrEqual(row(1).getBoundingClientRect().bottom);

    await userEvent.clear(memo);
    await userEvent.type(memo, 'Rent March');
    await vi.waitFor(() => expect(within(row(2)).queryByText(note)).toBeNull());
    expect(row(2).getBoundingClientRect().height).toBe(ROW_HEIGHT_PX);
    // Switched off, the memo prints nothing on that cheque.
    await userEvent.click(within(row(3)).getByRole('checkbox', { name: 'Print memo on cheque 3' }));
    await vi.waitFor(() => expect(within(row(3)).queryByText(note)).toBeNull());
    expect(within(row(1)).getByText(note)).toBeTruthy();
  });

  it('says it under the payee of a cheque whose payee would print past its box', async () => {
    render(<Job job={{ payee: 'Harbour Holdings and Trading '.repeat(8), amount: '100.00', chequeCount: 1 }} />);
    await vi.waitFor(() => expect(row(1).querySelectorAll('[data-slot="past-box-note"]')).toHaveLength(1));
    expect(row(1).querySelector('[data-slot="past-box-note"]')!.id).toBe('cheque-payee-past-box-repeat-0');
  });
});

async function dragColumn(title: string, dx: number) {
  const handle = screen.getByRole('separator', { name: `Resize ${title} column` });
  const x = handle.getBoundingClientRect().left + 6;
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  handle.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, clientX: x }));
  await frame();
  window.dispatchEvent(new MouseEvent('mousemove', { clientX: x + dx }));
  await frame();
  window.dispatchEvent(new MouseEvent('mouseup', { clientX: x + dx }));
  await frame();
}
