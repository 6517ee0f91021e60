// @vitest-environment happy-dom
// The two deletes behind the safety password, on their screens, against a
// scripted back end: when the input shows, what is sent, what is said.
import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createQueryClient, type Bank } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer, type RecordedRequest, type ScriptedAnswer } from '@/data/testing/loopbackServer';
import { BankListScreen } from './BankListScreen';
import { COUNTING_USES, NO_USES, USES_UNKNOWN } from './deleteUses';
import { BankTemplatesScreen } from './BankTemplatesScreen';

const server = useLoopbackServer({ cors: true });

const bank: Bank = { id: 'b1', name: 'Harbour Trust Bank', source: 'user', isUserBank: true, templateCount: 2, customTemplateCount: 2 };
const emptyBank: Bank = { ...bank, id: 'b2', name: 'Gulf Bank', templateCount: 0, customTemplateCount: 0 };
const template = { id: 't1', name: 'Main Cheque', source: 'user', imageWidth: 560, imageHeight: 238, chequeWidthMm: 203.2, chequeHeightMm: 89, fontSize: 14, fields: [] };

const PASSWORD_REFUSAL = { status: 403, body: '{"error":"The safety password is incorrect.","code":"safety_password_invalid"}' };

/** Saved jobs as the Private host counts them: b1's three, two of them saved with t1. */
const savedJobs = [
  { bank: { id: 'b1' }, template: { id: 't1' } },
  { bank: { id: 'b1' }, template: { id: 't1' } },
  { bank: { id: 'b1' }, template: { id: 't9' } },
];
const chequebooks = [
  { id: 'c1', bankId: 'b1', templateId: 't1', accountNumber: '1' },
  { id: 'c2', bankId: 'b1', templateId: 't9', accountNumber: '2' },
];

function jobsAnswer(url: string): ScriptedAnswer {
  const query = new URL(url, 'http://host').searchParams;
  const bankId = query.get('bankId');
  const templateId = query.get('templateId');
  const total = savedJobs.filter((job) => job.bank.id === bankId && (templateId === null || job.template.id === templateId)).length;
  const applied = templateId === null ? { bankId } : { bankId, templateId };
  return {
    body: JSON.stringify({
      jobs: [],
      pagination: { page: 1, pageSize: 1, total, totalPages: Math.max(1, total), hasPreviousPage: false, hasNextPage: total > 1 },
      filters: { applied, options: { banks: [] } },
    }),
  };
}

/** Lists answer the fixtures (or `onUses` for the two reads of what uses a record); deletes answer `onDelete`. */
function answer(
  onDelete: (request: RecordedRequest) => ScriptedAnswer,
  onUses?: (request: RecordedRequest) => ScriptedAnswer | Promise<ScriptedAnswer> | undefined,
) {
  server.answer((request) => {
    if (request.method === 'DELETE') return onDelete(request);
    if (request.url.startsWith('/api/app/cheque-jobs') || request.url.startsWith('/api/app/chequebooks')) {
      const scripted = onUses?.(request);
      if (scripted) return scripted;
    }
    if (request.url.startsWith('/api/app/cheque-jobs')) return jobsAnswer(request.url);
    if (request.url.startsWith('/api/app/chequebooks')) return { body: JSON.stringify({ chequebooks }) };
    if (request.url.startsWith('/api/app/cheque-templates')) return { body: JSON.stringify({ templates: [template] }) };
    return { body: JSON.stringify({ banks: [bank, emptyBank] }) };
  });
}

const deletes = () => server.requests.filter((r) => r.method === 'DELETE').map((r) => JSON.parse(r.body) as unknown);

function renderWith(required: boolean, ui: 'banks' | 'templates') {
  signIn(localStorage, { mode: 'private', apiBaseUrl: server.baseUrl, record: { safetyPasswordRequired: required } });
  render(
    <QueryClientProvider client={createQueryClient()}>
      {ui === 'banks' ? (
        <BankListScreen onOpenBank={() => {}} onAddTemplate={() => {}} />
      ) : (
        <BankTemplatesScreen bank={bank} onCreateTemplate={() => {}} onEditTemplate={() => {}} onBack={() => {}} />
      )}
    </QueryClientProvider>,
  );
}

const dialog = () => screen.getByRole('alertdialog');
const deleteButton = () => within(dialog()).getByRole('button', { name: 'Delete' }) as HTMLButtonElement;
const passwordInput = () => within(dialog()).queryByLabelText('Safety password') as HTMLInputElement | null;
const type = (text: string) => fireEvent.change(passwordInput()!, { target: { value: text } });
const usesText = () => within(dialog()).queryByText((_, element) => element?.getAttribute('data-slot') === 'delete-uses')?.textContent ?? null;

/** Opens the confirmation and waits until it says what uses the record: Delete waits for that too. */
async function askToDelete(name: string) {
  fireEvent.click(await screen.findByRole('button', { name }));
  await waitFor(() => expect(usesText()).not.toBe(COUNTING_USES));
}

beforeEach(() => localStorage.clear());
afterEach(cleanup);

describe('deleting a template', () => {
  it('without a required password: nothing asked; a refusal about it brings the input, blanks are not sent', async () => {
    let refusals = 1;
    answer(() => (refusals-- > 0 ? PASSWORD_REFUSAL : { body: '{"success":true}' }));
    renderWith(false, 'templates');
    await askToDelete('Delete template');
    expect(within(dialog()).getByText('This will remove Main Cheque from your template list.')).toBeTruthy();
    expect(passwordInput()).toBeNull();
    fireEvent.click(deleteButton());
    expect((await within(dialog()).findByRole('alert')).textContent).toBe('The safety password is incorrect.');
    expect(passwordInput()).toBeTruthy();
    expect(deleteButton().disabled).toBe(true);
    type('   ');
    expect(deleteButton().disabled).toBe(true);
    type(' open sesame ');
    fireEvent.click(deleteButton());
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(deletes()).toEqual([{ templateId: 't1' }, { templateId: 't1', safetyPassword: 'open sesame' }]);
    // The input stays for the next template on this screen.
    fireEvent.click(await screen.findByRole('button', { name: 'Delete template' }));
    expect(passwordInput()?.value).toBe('');
  });

  it('with a required password the input shows at once; another failure shows its own message', async () => {
    answer(() => ({ status: 500, body: '{"error":"The private database is locked."}' }));
    renderWith(true, 'templates');
    await askToDelete('Delete template');
    expect(passwordInput()).toBeTruthy();
    type('pw');
    fireEvent.click(deleteButton());
    expect((await within(dialog()).findByRole('alert')).textContent).toBe('The private database is locked.');
    expect(deletes()).toEqual([{ templateId: 't1', safetyPassword: 'pw' }]);
  });
});

describe('deleting a bank', () => {
  it.each([
    ['a bank with templates, password required', true, bank, 'This will remove Harbour Trust Bank and its 2 cheque templates from your banks list.', true],
    ['a bank with templates, no password required', false, bank, 'This will remove Harbour Trust Bank and its 2 cheque templates from your banks list.', false],
    ['a bank without templates, password required', true, emptyBank, 'This will remove Gulf Bank from your banks list.', false],
  ])('%s', async (_, required, target, text, asked) => {
    answer(() => ({ body: '{"success":true}' }));
    renderWith(required, 'banks');
    await askToDelete(`Delete ${target.name}`);
    expect(within(dialog()).getByText(text)).toBeTruthy();
    expect(passwordInput() !== null).toBe(asked);
    if (asked) type('pw');
    fireEvent.click(deleteButton());
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(deletes()).toEqual([asked ? { bankId: target.id, safetyPassword: 'pw' } : { bankId: target.id }]);
  });

  it('a refusal about the password brings the input; a failure without a message reads "Failed to delete bank."', async () => {
    const answers = [PASSWORD_REFUSAL, { status: 500, body: '{"error":""}' }];
    answer(() => answers.shift() ?? { body: '{"success":true}' });
    renderWith(false, 'banks');
    await askToDelete('Delete Harbour Trust Bank');
    fireEvent.click(deleteButton());
    expect((await within(dialog()).findByRole('alert')).textContent).toBe('The safety password is incorrect.');
    type('wrong');
    fireEvent.click(deleteButton());
    await waitFor(() => expect(within(dialog()).getByRole('alert').textContent).toBe('Failed to delete bank.'));
    expect(deleteButton().disabled).toBe(false);
    // Closed and opened for another bank: asked again only where the host asks.
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Cancel' }));
    await askToDelete('Delete Gulf Bank');
    expect(passwordInput()).toBeNull();
  });
});

describe('what a delete leaves behind', () => {
  it.each([
    [
      'a template two saved jobs and one chequebook use',
      'templates',
      'Delete template',
      '2 saved cheque jobs use it: each keeps its own copy of the template and still opens and prints as saved. ' +
        '1 chequebook uses it: it stays, marked "Template missing", and writes no cheques until you choose another template for it.',
    ],
    [
      'a bank whose templates three saved jobs and two chequebooks use',
      'banks',
      'Delete Harbour Trust Bank',
      '3 saved cheque jobs use it: each keeps its own copy of the bank and the template and still opens and prints as saved. ' +
        '2 chequebooks use it: they stay, marked "Template missing", and write no cheques until you choose another bank and template for them.',
    ],
    ['a bank nothing uses', 'banks', 'Delete Gulf Bank', NO_USES],
  ] as const)('says how many use %s and what becomes of them', async (_name, ui, button, text) => {
    answer(() => ({ body: '{"success":true}' }));
    renderWith(false, ui);
    await askToDelete(button);
    expect(usesText()).toBe(text);
    expect(deleteButton().disabled).toBe(false);
    // The counts come from the data layer's reads: the template filter goes to the host, the chequebooks are one list.
    const reads = server.requests.filter((r) => r.method === 'GET' && /cheque-jobs|chequebooks/.test(r.url)).map((r) => r.url);
    expect(reads).toContain('/api/app/chequebooks');
    expect(reads.some((url) => url.startsWith('/api/app/cheque-jobs?page=1&pageSize=1&bankId='))).toBe(true);
  });

  it('holds Delete while it counts, and lets it go with a plain word when the count cannot be read', async () => {
    let release: (answer: ScriptedAnswer) => void = () => {};
    const held = new Promise<ScriptedAnswer>((resolve) => (release = resolve));
    answer(
      () => ({ body: '{"success":true}' }),
      (request) => (request.url.startsWith('/api/app/cheque-jobs') ? held : undefined),
    );
    renderWith(false, 'templates');
    fireEvent.click(await screen.findByRole('button', { name: 'Delete template' }));
    expect(usesText()).toBe(COUNTING_USES);
    expect(deleteButton().disabled).toBe(true);
    release({ status: 500, body: '{"error":"locked"}' });
    await waitFor(() => expect(usesText()).toBe(USES_UNKNOWN));
    expect(deleteButton().disabled).toBe(false);
    fireEvent.click(deleteButton());
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(deletes()).toEqual([{ templateId: 't1' }]);
  });
});
