// @vitest-environment happy-dom
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { Toaster } from 'sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { bankQueries, chequeTemplateQueries, createQueryClient, normaliseAccountRecord, type AccountRecord } from '@/data';
import { signIn } from '@/data/testing/accounts';
import { useLoopbackServer, type RecordedRequest } from '@/data/testing/loopbackServer';
import { SettingsScreen } from './SettingsScreen';

// The host panel has its own tests; here only its place on the screen matters.
vi.mock('@/host/PrivateHostPanel', () => ({ PrivateHostPanel: () => <div>Host panel</div> }));

const server = useLoopbackServer({ cors: true });

const baseRecord = {
  deploymentMode: 'cloud',
  accountId: 'acc-1',
  companyName: 'Harbour Realty',
  accountName: 'Dana',
  accountEmail: 'dana@example.test',
  deviceName: 'FRONT-DESK',
  companyAddress: '1 Quay Street',
  companyLogoUrl: '',
};

function record(extra: Record<string, unknown> = {}): AccountRecord {
  return normaliseAccountRecord({ ...baseRecord, ...extra });
}

interface Rendered {
  client: QueryClient;
  updated: AccountRecord[];
  logouts: number;
}

function renderScreen(registration: AccountRecord): Rendered {
  const result: Rendered = { client: createQueryClient(), updated: [], logouts: 0 };
  render(
    <QueryClientProvider client={result.client}>
      <SettingsScreen
        registration={registration}
        onLogout={() => (result.logouts += 1)}
        onRegistrationUpdated={(next) => result.updated.push(next)}
      />
      <Toaster />
    </QueryClientProvider>,
  );
  return result;
}

beforeEach(() => {
  localStorage.clear();
  signIn(localStorage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
});
afterEach(cleanup);

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const address = () => screen.getByPlaceholderText('Add the company address shown to this account.') as HTMLTextAreaElement;
const saveButton = () => button('Save company profile');
const profileButton = (name: string) =>
  within(document.querySelector('[data-slot="company-profile-card"]') as HTMLElement).getByRole('button', { name }) as HTMLButtonElement;

function chooseLogo(name = 'logo.png') {
  const input = document.getElementById('company-logo') as HTMLInputElement;
  const file = new File([new Uint8Array([137, 80, 78, 71])], name, { type: 'image/png' });
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  fireEvent.change(input);
}

const requestsTo = (path: string) => server.requests.filter((request) => request.url === path);

/** Uploads answer a key and URL; the profile update answers the record it was sent. */
function answerProfileRoutes(overrides: { update?: (request: RecordedRequest) => { status: number; body: string } } = {}) {
  server.answer((request) => {
    if (request.url === '/api/app/uploads/image') {
      return { body: JSON.stringify({ upload: { key: 'company-logo/new.png', url: 'http://host/assets/new.png' } }) };
    }
    if (request.url === '/api/app/uploads/delete') return { body: '{"success":true}' };
    if (request.url === '/api/app/account') {
      if (overrides.update) return overrides.update(request);
      const sent = JSON.parse(request.body) as Record<string, unknown>;
      return { body: JSON.stringify({ registration: { ...baseRecord, companyAddress: sent.companyAddress } }) };
    }
    return { status: 404, body: '{"error":"Not found."}' };
  });
}

describe('company profile', () => {
  it('with nothing changed has Reset and Save disabled; a trailing blank enables both and is sent untrimmed', async () => {
    answerProfileRoutes();
    const rendered = renderScreen(record());
    expect([profileButton('Reset').disabled, saveButton().disabled]).toEqual([true, true]);
    fireEvent.change(address(), { target: { value: '1 Quay Street ' } });
    expect([profileButton('Reset').disabled, saveButton().disabled]).toEqual([false, false]);
    fireEvent.click(saveButton());
    await waitFor(() => expect(rendered.updated).toHaveLength(1));
    expect(server.onlyJsonBody()).toEqual({ companyAddress: '1 Quay Street ', removeCompanyLogo: false });
    expect(rendered.updated[0].companyAddress).toBe('1 Quay Street ');
    expect(await screen.findByText('Company logo and address updated.')).toBeTruthy();
    // The toast outlives the screen, which a changed address starts afresh.
    expect(await screen.findByText('Company profile saved.')).toBeTruthy();
  });

  it('Reset puts back the address, drops the chosen file and the removal', () => {
    renderScreen(record({ companyLogoUrl: 'http://host/assets/old.png' }));
    fireEvent.change(address(), { target: { value: 'Elsewhere' } });
    fireEvent.click(button('Remove company logo'));
    expect(screen.getByText('No company logo')).toBeTruthy();
    fireEvent.click(profileButton('Reset'));
    expect(address().value).toBe('1 Quay Street');
    expect((screen.getByAltText('Harbour Realty logo') as HTMLImageElement).src).toBe('http://host/assets/old.png');
    expect(saveButton().disabled).toBe(true);
  });

  it('Remove sends null logo keys with removeCompanyLogo true and uploads nothing', async () => {
    answerProfileRoutes();
    const rendered = renderScreen(record({ companyLogoUrl: 'http://host/assets/old.png' }));
    fireEvent.click(button('Remove company logo'));
    fireEvent.click(saveButton());
    await waitFor(() => expect(rendered.updated).toHaveLength(1));
    expect(server.onlyJsonBody()).toEqual({
      companyAddress: '1 Quay Street',
      companyLogoUrl: null,
      companyLogoKey: null,
      removeCompanyLogo: true,
    });
  });

  it('the remove button is disabled without a stored logo or a chosen file', () => {
    renderScreen(record());
    expect(button('Remove company logo').disabled).toBe(true);
    chooseLogo();
    expect(button('Remove company logo').disabled).toBe(false);
  });

  it('a chosen file cancels the removal, is uploaded as a company logo and its key and URL are saved', async () => {
    answerProfileRoutes();
    const rendered = renderScreen(record({ companyLogoUrl: 'http://host/assets/old.png' }));
    fireEvent.click(button('Remove company logo'));
    chooseLogo();
    await waitFor(() => expect((screen.getByAltText('Harbour Realty logo') as HTMLImageElement).src).toMatch(/^blob:/));
    fireEvent.click(saveButton());
    await waitFor(() => expect(rendered.updated).toHaveLength(1));
    const [upload] = requestsTo('/api/app/uploads/image');
    expect(upload.method).toBe('POST');
    expect(upload.body).toMatch(/name="assetType"\r\n\r\ncompany-logo/);
    expect(upload.body).toMatch(/filename="logo.png"/);
    expect(JSON.parse(requestsTo('/api/app/account')[0].body)).toEqual({
      companyAddress: '1 Quay Street',
      companyLogoUrl: 'http://host/assets/new.png',
      companyLogoKey: 'company-logo/new.png',
      removeCompanyLogo: false,
    });
  });

  it('pressing remove after choosing a file discards it and shows "No company logo"', () => {
    renderScreen(record({ companyLogoUrl: 'http://host/assets/old.png' }));
    chooseLogo();
    fireEvent.click(button('Remove company logo'));
    expect(screen.getByText('No company logo')).toBeTruthy();
    expect(screen.queryByAltText('Harbour Realty logo')).toBeNull();
  });

  it('a failed update after an upload deletes that upload and shows the update’s message, keeping the form', async () => {
    answerProfileRoutes({ update: () => ({ status: 400, body: '{"error":"companyAddress is too long."}' }) });
    const rendered = renderScreen(record());
    fireEvent.change(address(), { target: { value: 'A long address' } });
    chooseLogo();
    fireEvent.click(saveButton());
    expect((await screen.findByRole('alert')).textContent).toBe('companyAddress is too long.');
    expect(server.requests.map((request) => request.url)).toEqual([
      '/api/app/uploads/image',
      '/api/app/account',
      '/api/app/uploads/delete',
    ]);
    expect(JSON.parse(requestsTo('/api/app/uploads/delete')[0].body)).toEqual({ key: 'company-logo/new.png' });
    expect(rendered.updated).toEqual([]);
    expect(address().value).toBe('A long address');
    expect(saveButton().disabled).toBe(false);
  });

  it('a failed upload is reported unchanged and nothing else is sent', async () => {
    server.answer({ status: 413, body: '{"error":"The image is larger than 4 MiB."}' });
    renderScreen(record());
    chooseLogo();
    fireEvent.click(saveButton());
    expect((await screen.findByRole('alert')).textContent).toBe('The image is larger than 4 MiB.');
    expect(server.requests.map((request) => request.url)).toEqual(['/api/app/uploads/image']);
  });

  it('without a company name shows the account name, also in the logo’s alternative text', () => {
    renderScreen(record({ companyName: '', companyLogoUrl: 'http://host/assets/old.png' }));
    expect(screen.getByText('Dana')).toBeTruthy();
    expect(screen.getByAltText('Dana logo')).toBeTruthy();
  });
});

describe('account card, host panel and footer', () => {
  it.each([
    ['the host’s own workstation', 'private', 'http://127.0.0.1:3584/', true],
    ['a workstation that joined over the LAN', 'private', 'http://192.168.1.20:3584/', false],
    ['the cloud deployment', 'cloud', 'https://cloud.example.test/', false],
  ] as const)('the Private host panel on %s: %s', (_case, mode, apiBaseUrl, shown) => {
    signIn(localStorage, { mode, apiBaseUrl });
    renderScreen(record({ deploymentMode: mode }));
    expect(screen.queryByText('Host panel') !== null).toBe(shown);
  });

  it('shows who is signed in, the device and the version', () => {
    renderScreen(record());
    expect(screen.getByText('Harbour Realty')).toBeTruthy();
    expect(screen.getByText('dana@example.test')).toBeTruthy();
    expect(screen.getByText('FRONT-DESK')).toBeTruthy();
    expect(screen.getByText('Version 2.56.1')).toBeTruthy();
    expect(screen.getByAltText('Norvex').closest('a')).toBeTruthy();
  });

  it('Logout asks first: Cancel keeps the account, Logout calls the root’s logout', async () => {
    const rendered = renderScreen(record());
    fireEvent.click(button('Logout'));
    expect(await screen.findByText('This will remove the local registration from this device.')).toBeTruthy();
    fireEvent.click(button('Cancel'));
    await waitFor(() => expect(screen.queryByText('Logout?')).toBeNull());
    expect(rendered.logouts).toBe(0);
    fireEvent.click(button('Logout'));
    fireEvent.click(within(await screen.findByRole('alertdialog')).getByRole('button', { name: 'Logout' }));
    await waitFor(() => expect(rendered.logouts).toBe(1));
  });
});

describe('refresh of banks and cheque templates', () => {
  it('fetches every cached bank and template list again, also lists no screen shows, and says so', async () => {
    const rendered = renderScreen(record());
    const fetched: string[] = [];
    const count = (name: string) => async () => {
      fetched.push(name);
      return name;
    };
    await act(async () => {
      await rendered.client.prefetchQuery({ queryKey: bankQueries.all(), queryFn: count('banks') });
      await rendered.client.prefetchQuery({ queryKey: [...chequeTemplateQueries.all(), 'b1'], queryFn: count('b1') });
    });
    // The cache keeps its own functions for these keys; the refresh must call them again.
    fetched.length = 0;
    fireEvent.click(button('Refresh'));
    expect(await screen.findByText('Banks and cheque templates refreshed.')).toBeTruthy();
    expect(fetched.sort()).toEqual(['b1', 'banks']);
    expect(rendered.client.getQueryState(bankQueries.all())?.isInvalidated).toBe(false);
  });

  it('a failed fetch shows its message in an error toast; the list keeps what it had', async () => {
    const rendered = renderScreen(record());
    let failing = false;
    const queryFn = async () => {
      if (failing) throw new Error('The Private host is not reachable.');
      return ['kept'];
    };
    await act(() => rendered.client.prefetchQuery({ queryKey: bankQueries.all(), queryFn, retry: false }));
    failing = true;
    fireEvent.click(button('Refresh'));
    expect(await screen.findByText('The Private host is not reachable.')).toBeTruthy();
    expect(rendered.client.getQueryData(bankQueries.all())).toEqual(['kept']);
    expect(rendered.updated).toEqual([]);
  });
});
