// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { storageKeys, type AccountRecord } from '@/data';
import { MERGED_CLASS_LISTS } from '@/kit/merge-class-names';
import { WelcomeScreen } from './WelcomeScreen';

const bridge = {
  invoke: async (command: string) => (command === 'get_machine_id' ? 'win-4c4c4544-host-guid' : 'FRONT-DESK'),
  Channel: class {},
};

beforeEach(() => {
  localStorage.clear();
  Object.assign(window, { __VELLUMO_BRIDGE__: bridge });
});
afterEach(() => {
  cleanup();
  delete (window as { __VELLUMO_BRIDGE__?: unknown }).__VELLUMO_BRIDGE__;
});

function fillHostForm(values: { company?: string; account?: string; email?: string }) {
  fireEvent.click(screen.getByRole('button', { name: /Set up this computer as the office's Private host/ }));
  fireEvent.change(screen.getByLabelText('Company name'), { target: { value: values.company ?? '' } });
  fireEvent.change(screen.getByLabelText('Account name'), { target: { value: values.account ?? '' } });
  fireEvent.change(screen.getByLabelText('E-mail'), { target: { value: values.email ?? '' } });
}

it('gives its card parts class lists that need no merge, so tailwind-merge builds no tables for it', () => {
  const { container } = render(<WelcomeScreen onAccountReady={vi.fn()} />);
  const lists = [...container.querySelectorAll('[data-slot^="card"]')].map((part) => part.className);
  expect(lists).toHaveLength(5);
  for (const list of lists) expect(MERGED_CLASS_LISTS).toContain(list);
});

describe('setting this computer up as the Private host', () => {
  it('builds the private account record, hands it to the host, stores it and hands it on', async () => {
    const setUpHost = vi.fn(async (_record: AccountRecord) => {});
    const onAccountReady = vi.fn();
    render(<WelcomeScreen onAccountReady={onAccountReady} setUpHost={setUpHost} />);
    fillHostForm({ company: ' Harbour Lettings LLC ', account: 'Amira Haddad', email: 'amira@harbour.example' });
    fireEvent.click(screen.getByRole('radio', { name: /General/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Set up the Private host' }));
    await vi.waitFor(() => expect(onAccountReady).toHaveBeenCalledTimes(1));
    const record = setUpHost.mock.calls[0][0];
    expect(record).toMatchObject({
      deploymentMode: 'private',
      appType: 'GENERAL',
      deviceId: 'win-4c4c4544-host-guid',
      deviceName: 'FRONT-DESK',
      appVersion: '2.56.1',
      companyName: 'Harbour Lettings LLC',
      accountName: 'Amira Haddad',
      accountEmail: 'amira@harbour.example',
      companyAddress: '',
      companyLogoUrl: '',
      safetyPasswordRequired: false,
      safetyPasswordVerifier: null,
      lastSeenAt: null,
    });
    expect(String(record.accountId)).toMatch(/^[0-9a-f-]{36}$/);
    expect(Number.isNaN(Date.parse(String(record.registeredAt)))).toBe(false);
    expect(JSON.parse(localStorage.getItem(storageKeys.registration)!)).toEqual(record);
    expect(onAccountReady.mock.calls[0][0]).toEqual(record);
  });

  it.each([
    [{ account: 'A', email: 'a@b.example' }, 'Enter the company name.'],
    [{ company: 'C', email: 'a@b.example' }, 'Enter the account name.'],
    [{ company: 'C', account: 'A', email: 'not an address' }, 'Enter a valid e-mail address.'],
  ])('%o is refused with "%s" before the host is touched', async (values, message) => {
    const setUpHost = vi.fn(async () => {});
    render(<WelcomeScreen onAccountReady={() => {}} setUpHost={setUpHost} />);
    fillHostForm(values);
    fireEvent.click(screen.getByRole('button', { name: 'Set up the Private host' }));
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(setUpHost).not.toHaveBeenCalled();
  });

  it('an error stands at its field and goes as soon as the field is fixed, before the next submit', async () => {
    render(<WelcomeScreen onAccountReady={() => {}} setUpHost={async () => {}} />);
    fillHostForm({ company: 'C', account: 'A', email: 'amira@harbour' });
    fireEvent.click(screen.getByRole('button', { name: 'Set up the Private host' }));
    const email = screen.getByLabelText('E-mail');
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toBe('Enter a valid e-mail address.');
    expect(email.getAttribute('aria-invalid')).toBe('true');
    expect(email.getAttribute('aria-describedby')).toBe(alert.id);
    expect(document.activeElement).toBe(email);
    fireEvent.change(email, { target: { value: 'amira@harbour.' } });
    expect(screen.getByRole('alert').textContent).toBe('Enter a valid e-mail address.');
    fireEvent.change(email, { target: { value: 'amira@harbour.example' } });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(email.getAttribute('aria-invalid')).toBeNull();
  });

  it('a host that fails to start says why and stores nothing', async () => {
    render(
      <WelcomeScreen
        onAccountReady={() => {}}
        setUpHost={async () => Promise.reject(new Error('Unable to start the embedded Private host: port in use'))}
      />,
    );
    fillHostForm({ company: 'C', account: 'A', email: 'a@b.example' });
    fireEvent.click(screen.getByRole('button', { name: 'Set up the Private host' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Unable to start the embedded Private host: port in use');
    expect(localStorage.getItem(storageKeys.registration)).toBeNull();
  });

  it('outside the desktop application only joining is offered', () => {
    delete (window as { __VELLUMO_BRIDGE__?: unknown }).__VELLUMO_BRIDGE__;
    render(<WelcomeScreen onAccountReady={() => {}} />);
    expect(screen.queryByRole('button', { name: /Set up this computer/ })).toBeNull();
    expect(screen.getByRole('button', { name: /Join an office Private host/ })).toBeTruthy();
  });
});

describe('joining an office Private host', () => {
  it('shows its examples as hints under the empty fields, not as values in them', () => {
    render(<WelcomeScreen onAccountReady={() => {}} pair={vi.fn()} />);
    fireEvent.click(screen.getByRole('button', { name: /Join an office Private host/ }));
    for (const [label, hint] of [
      ['Private host address', 'e.g. 192.168.1.20:3584'],
      ['Pairing code', 'e.g. 123456'],
    ]) {
      const field = screen.getByLabelText(label);
      expect(field.getAttribute('placeholder')).toBeNull();
      expect(document.getElementById(field.getAttribute('aria-describedby')!)?.textContent).toBe(hint);
    }
  });

  it('shows the host’s refusal inline and stores the answered record on success', async () => {
    const pair = vi
      .fn()
      .mockRejectedValueOnce(new Error('The pairing code is incorrect.'))
      .mockResolvedValueOnce({ registration: { deploymentMode: 'private', deviceId: 'win-desk-2', companyName: 'Harbour' } });
    const onAccountReady = vi.fn();
    render(<WelcomeScreen onAccountReady={onAccountReady} pair={pair} />);
    fireEvent.click(screen.getByRole('button', { name: /Join an office Private host/ }));
    fireEvent.change(screen.getByLabelText('Private host address'), { target: { value: '192.168.1.20' } });
    fireEvent.change(screen.getByLabelText('Pairing code'), { target: { value: '000000' } });
    fireEvent.click(screen.getByRole('button', { name: 'Join' }));
    expect((await screen.findByRole('alert')).textContent).toBe('The pairing code is incorrect.');
    fireEvent.click(screen.getByRole('button', { name: 'Join' }));
    await vi.waitFor(() => expect(onAccountReady).toHaveBeenCalledTimes(1));
    expect(pair.mock.calls[0]).toEqual(['192.168.1.20', '000000']);
    expect(onAccountReady.mock.calls[0][0]).toMatchObject({ deploymentMode: 'private', deviceId: 'win-desk-2', companyName: 'Harbour' });
    expect(JSON.parse(localStorage.getItem(storageKeys.registration)!)).toMatchObject({ deviceId: 'win-desk-2' });
  });
});
