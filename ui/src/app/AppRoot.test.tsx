// @vitest-environment happy-dom
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiResponseError, normaliseAccountRecord, storageKeys, type AccountRecord } from '@/data';
import { defaultPrintPreferences } from '@/engine';
import { AppRoot, HOST_RETRY_INTERVAL_MS, HOST_STATUS_CHECK_INTERVAL_MS, rootScreen, type RootServices } from './AppRoot';
import { ThemeProvider } from './ThemeProvider';

// The start view's bank picker reads the banks; the root's states are tested
// here without any request of a screen.
vi.mock('@/banks', () => ({
  BankPicker: () => <div>Bank picker</div>,
  TemplatePicker: () => <div>Template picker</div>,
  TemplatesAndBanksScreen: () => <div>Templates and banks</div>,
}));

const privateAccount = {
  deploymentMode: 'private',
  appType: 'REAL_ESTATE',
  accountId: 'acct-1',
  deviceId: 'win-desk-2',
  companyName: 'Acme',
};

function store(record: Record<string, unknown>, apiBaseUrl = 'http://192.168.1.20:3584/') {
  localStorage.setItem(storageKeys.registration, JSON.stringify(record));
  localStorage.setItem(storageKeys.runtimeConfig, JSON.stringify({ mode: record.deploymentMode, apiBaseUrl, lanSharing: false }));
}

function fakeServices(overrides: Partial<RootServices> = {}) {
  const calls: string[] = [];
  const services: RootServices = {
    runStartupSequence: vi.fn(async () => ({ valid: true, registration: JSON.parse(localStorage.getItem(storageKeys.registration)!) })),
    stopPrivateHost: vi.fn(async () => {
      calls.push(`stop (record ${localStorage.getItem(storageKeys.registration) ? 'still stored' : 'gone'})`);
      return {};
    }),
    abortCatalogSync: vi.fn(() => calls.push('abort catalog sync')),
    listPayees: vi.fn(async () => []),
    checkPrivateHost: vi.fn(async () => ({})),
    ...overrides,
  };
  return { services, calls };
}

/** A probe that fails once, then hangs until `answer` settles the latest call. */
function failsThenHolds() {
  let settle: (value: unknown) => void = () => {};
  const runStartupSequence = vi
    .fn()
    .mockRejectedValueOnce(new TypeError('Failed to fetch'))
    .mockImplementation(() => new Promise((resolve) => (settle = resolve)));
  return { runStartupSequence, answer: (value: unknown) => settle(value) };
}

function renderRoot(services: RootServices, client = new QueryClient()) {
  render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <AppRoot services={services} />
      </ThemeProvider>
    </QueryClientProvider>,
  );
  return client;
}

// The sidebar and the screens load on their first render; loaded once here,
// the suite's waits are for the root's own steps, not for the transform.
beforeAll(async () => {
  await Promise.all([import('./AppSidebar'), import('./generalScreens'), import('@/settings/SettingsScreen')]);
}, 120_000);

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the root’s full-window states', () => {
  const account = normaliseAccountRecord(privateAccount);
  const cloud = normaliseAccountRecord({ ...privateAccount, deploymentMode: 'cloud' });
  it.each([
    [{ validating: true, account: undefined, hostUnavailable: true }, 'loading'],
    [{ validating: true, account, hostUnavailable: true }, 'loading'],
    [{ validating: false, account: undefined, hostUnavailable: true }, 'welcome'],
    [{ validating: false, account, hostUnavailable: true }, 'unavailable'],
    [{ validating: false, account: cloud, hostUnavailable: true }, 'shell'],
    [{ validating: false, account, hostUnavailable: false }, 'shell'],
  ] as Array<[{ validating: boolean; account: AccountRecord | undefined; hostUnavailable: boolean }, string]>)(
    '%o shows %s',
    (state, expected) => {
      expect(rootScreen(state)).toBe(expected);
    },
  );
});

describe('AppRoot', () => {
  it('without an account record it shows the first-run screen and validates nothing', async () => {
    const { services } = fakeServices();
    renderRoot(services);
    expect(await screen.findByTestId('welcome-screen')).toBeTruthy();
    expect(services.runStartupSequence).not.toHaveBeenCalled();
  });

  it('a stored GENERAL account opens on the chequebooks after validation and loads the payees', async () => {
    store({ ...privateAccount, appType: 'GENERAL' });
    const { services } = fakeServices();
    renderRoot(services);
    expect(screen.getByRole('status', { name: 'Loading' })).toBeTruthy();
    // The screen arrives through its area's dynamic import.
    await waitFor(() => expect(document.querySelector('[data-view="your-chequebooks"]')).toBeTruthy(), { timeout: 5000 });
    const current = document.querySelectorAll('[aria-current="page"]');
    expect([...current].map((link) => link.textContent)).toContain('Print Cheques');
    await waitFor(() => expect(services.listPayees).toHaveBeenCalledTimes(1));
  });

  it('a failed probe of a private account shows the unavailable screen over the still-mounted shell', async () => {
    store(privateAccount);
    const { services } = fakeServices({ runStartupSequence: vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))) });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderRoot(services);
    expect(await screen.findByText('Private host unavailable')).toBeTruthy();
    const shell = screen.getByTestId('app-shell');
    expect(shell.hasAttribute('inert')).toBe(true);
    expect(shell.getAttribute('aria-hidden')).toBe('true');
    expect(screen.getByTestId('host-address').textContent).toBe('http://192.168.1.20:3584/');
    expect(screen.getByRole('button', { name: 'Change host address' })).toBeTruthy();
  });

  it('retries every 5 s while unavailable, never two at once, and returns to the shell on success', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    store(privateAccount);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { runStartupSequence, answer } = failsThenHolds();
    const { services } = fakeServices({ runStartupSequence });
    renderRoot(services);
    await screen.findByText('Private host unavailable');
    expect(runStartupSequence).toHaveBeenCalledTimes(1);

    await act(() => vi.advanceTimersByTimeAsync(HOST_RETRY_INTERVAL_MS));
    expect(runStartupSequence).toHaveBeenCalledTimes(2);
    // A retry is under way: the button and the timer start no second one.
    fireEvent.click(screen.getByRole('button', { name: 'Retry now' }));
    await act(() => vi.advanceTimersByTimeAsync(HOST_RETRY_INTERVAL_MS * 2));
    expect(runStartupSequence).toHaveBeenCalledTimes(2);

    await act(async () => answer({ valid: true, registration: privateAccount }));
    await waitFor(() => expect(screen.queryByText('Private host unavailable')).toBeNull());
    expect(screen.getByTestId('app-shell').hasAttribute('inert')).toBe(false);
  });

  it('a retry that ends after a logout from the unavailable screen brings no account back', async () => {
    store(privateAccount);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { runStartupSequence, answer } = failsThenHolds();
    const { services } = fakeServices({ runStartupSequence });
    renderRoot(services);
    await screen.findByText('Private host unavailable');
    fireEvent.click(screen.getByRole('button', { name: 'Retry now' }));
    fireEvent.click(screen.getByRole('button', { name: 'Log out of this workstation' }));
    await screen.findByTestId('welcome-screen');
    await act(async () => answer({ valid: true, registration: privateAccount }));
    expect(screen.getByTestId('welcome-screen')).toBeTruthy();
    expect(localStorage.getItem(storageKeys.registration)).toBeNull();
  });

  it('the host’s own workstation is offered no address change', async () => {
    store(privateAccount, 'http://127.0.0.1:3584/');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { services } = fakeServices({ runStartupSequence: vi.fn(async () => Promise.reject(new Error('down'))) });
    renderRoot(services);
    await screen.findByText('Private host unavailable');
    expect(screen.getByRole('button', { name: 'Retry now' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Change host address' })).toBeNull();
  });

  it('an idle joined workstation notices at its next status check that its host no longer answers', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    store(privateAccount);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const checkPrivateHost = vi
      .fn()
      .mockResolvedValueOnce({})
      // The host answers with a refusal: still there.
      .mockRejectedValueOnce(new ApiResponseError('This workstation is not paired with the Private host.', 'registration_invalid'))
      .mockRejectedValue(new TypeError('Failed to fetch'));
    const { services } = fakeServices({ checkPrivateHost });
    renderRoot(services);
    await screen.findByTestId('app-shell');
    await act(() => vi.advanceTimersByTimeAsync(HOST_STATUS_CHECK_INTERVAL_MS * 2));
    expect(checkPrivateHost).toHaveBeenCalledTimes(2);
    expect(screen.queryByText('Private host unavailable')).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(HOST_STATUS_CHECK_INTERVAL_MS));
    expect(await screen.findByText('Private host unavailable')).toBeTruthy();
    expect(screen.getByText(/may also have stopped sharing/)).toBeTruthy();
    // The retries take over; the check waits until the shell is back.
    await act(() => vi.advanceTimersByTimeAsync(HOST_STATUS_CHECK_INTERVAL_MS));
    expect(checkPrivateHost).toHaveBeenCalledTimes(3);
  });

  it('the host’s own workstation runs no status check', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    store(privateAccount, 'http://127.0.0.1:3584/');
    const { services } = fakeServices();
    renderRoot(services);
    await screen.findByTestId('app-shell');
    await act(() => vi.advanceTimersByTimeAsync(HOST_STATUS_CHECK_INTERVAL_MS * 2));
    expect(services.checkPrivateHost).not.toHaveBeenCalled();
  });

  it('a reachability event from any request switches to the unavailable screen and back', async () => {
    store(privateAccount);
    const { services } = fakeServices();
    renderRoot(services);
    await screen.findByTestId('app-shell');
    act(() => void window.dispatchEvent(new CustomEvent('tallyquiverpro:private-host-unavailable', { detail: { message: 'x' } })));
    expect(screen.getByText('Private host unavailable')).toBeTruthy();
    act(() => void window.dispatchEvent(new CustomEvent('tallyquiverpro:private-host-available')));
    expect(screen.queryByText('Private host unavailable')).toBeNull();
  });

  it('logout aborts the copy, stops the host, clears the account and the cache, and keeps the device id', async () => {
    store(privateAccount, 'http://127.0.0.1:3584/');
    localStorage.setItem(storageKeys.deviceId, 'win-desk-2');
    const preferences = JSON.stringify({ ...defaultPrintPreferences, orientation: 'landscape' });
    localStorage.setItem(storageKeys.printPreferences, preferences);
    const { services, calls } = fakeServices();
    const client = renderRoot(services);
    client.setQueryData(['payees'], [{ id: 'p1' }]);
    await screen.findByTestId('app-shell');
    fireEvent.click(screen.getAllByText('Settings')[0].closest('a')!);
    fireEvent.click(await screen.findByRole('button', { name: 'Logout' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Logout' }));
    expect(await screen.findByTestId('welcome-screen')).toBeTruthy();
    expect(calls).toEqual(['abort catalog sync', 'stop (record still stored)']);
    expect(localStorage.getItem(storageKeys.registration)).toBeNull();
    expect(localStorage.getItem(storageKeys.runtimeConfig)).toBeNull();
    expect(localStorage.getItem(storageKeys.deviceId)).toBe('win-desk-2');
    expect(localStorage.getItem(storageKeys.printPreferences)).toBe(preferences);
    expect(client.getQueryCache().getAll()).toHaveLength(0);
  });

  /** The shell of a private account, and a way to send it catalog events. */
  async function shellWithCatalogEvents() {
    store(privateAccount);
    renderRoot(fakeServices().services);
    await screen.findByTestId('app-shell');
    return (detail: unknown) =>
      act(() => void window.dispatchEvent(new CustomEvent('tallyquiverpro:private-catalog-sync', { detail })));
  }

  it('a catalog event drives the banner; "complete" removes it and says so in a toast', async () => {
    const emit = await shellWithCatalogEvents();
    emit({ status: 'syncing', completed: 3, total: 10 });
    expect(screen.getByTestId('catalog-sync-banner').textContent).toContain('Downloading bank and cheque assets 3 of 10');
    emit({ status: 'complete', completed: 10, total: 10 });
    expect(screen.queryByTestId('catalog-sync-banner')).toBeNull();
    // The toaster and its library arrive with the shell, through their own import.
    expect(await screen.findByText('Offline banks and cheque templates are ready.', {}, { timeout: 5000 })).toBeTruthy();
  });

  it('the notice heads the shell’s main column, and once closed stays away for the rest of the run', async () => {
    const emit = await shellWithCatalogEvents();
    emit({ status: 'error', message: 'The shared bank catalog could not be reached.' });
    const notice = screen.getByTestId('catalog-sync-banner');
    // In the column, before the scroll region: nothing of a screen lies under it.
    expect(notice.dataset.placement).toBe('inline');
    expect(notice.nextElementSibling?.tagName).toBe('MAIN');
    fireEvent.click(screen.getByRole('button', { name: 'Close the catalog notice' }));
    expect(screen.queryByTestId('catalog-sync-banner')).toBeNull();
    emit({ status: 'syncing', completed: 1, total: 4 });
    expect(screen.queryByTestId('catalog-sync-banner')).toBeNull();
  });
});
