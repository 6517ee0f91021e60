// Job table benchmark page: a cheque job's table with the job page's own
// state, opened with 12 or 500 cheques, driven through window.__table.
//   open(count): milliseconds from the render call to the table's rows in the page;
//   keystroke(): milliseconds from a keystroke in cheque 1's amount to its words
//                being written, and to the next frame.
import '@fontsource-variable/space-grotesk';
import '@/kit/theme.css';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import type { ChequeJob } from '@/data';
import { defaultFields } from '@/engine/test-fixtures';
import type { ChequeTemplate } from '@/engine/types';
import { JobTableHarness } from '@/jobs/testing/JobTableHarness';

const template: ChequeTemplate = {
  id: 'bench', name: 'Bench Bank', imageWidth: 1600, imageHeight: 720, fontSize: 12, fields: defaultFields(),
  chequeWidthMm: 200, chequeHeightMm: 90, currency: 'AED',
};

const job = (count: number) =>
  ({ payee: 'Sample Long Payee Name Trading LLC', amount: '1,000.00', mode: 'repeat', frequency: '1m', chequeCount: count, startDate: '01/04/2026', crossing: 'A/C Payee', memo: 'Invoice 1024' }) as unknown as ChequeJob;
const savePayee = async () => true;
const payees: never[] = [];

function Job({ count }: { count: number }) {
  return <JobTableHarness job={job(count)} template={template} payees={payees} onSavePayee={savePayee} />;
}

const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(() => resolve(performance.now())));
let root: Root | null = null;
let opened = 0;

const api = {
  async open(count: number) {
    root?.unmount();
    root = createRoot(document.getElementById('root')!);
    opened += 1;
    const started = performance.now();
    flushSync(() => root!.render(<Job key={opened} count={count} />));
    const rows = performance.now();
    const frame = await nextFrame();
    return { rowsMs: rows - started, frameMs: frame - started, drawnRows: document.querySelectorAll('tr[data-cheque-row]').length };
  },
  async keystroke(digit: string) {
    const input = document.querySelector<HTMLInputElement>('input[aria-label="Amount of cheque 1"]')!;
    const cell = document.querySelector('tr[data-cheque-number="1"] [data-slot="amount-words"]')!;
    input.focus();
    const written = new Promise<number>((resolve) => {
      new MutationObserver((_, observer) => {
        observer.disconnect();
        resolve(performance.now());
      }).observe(cell, { subtree: true, childList: true, characterData: true });
    });
    const started = performance.now();
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    setValue.call(input, digit);
    input.dispatchEvent(new Event('input', { bubbles: true }));
    const words = await written;
    const frame = await nextFrame();
    return { wordsMs: words - started, frameMs: frame - started };
  },
};

(window as unknown as { __table: typeof api }).__table = api;
