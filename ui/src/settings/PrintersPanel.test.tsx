// @vitest-environment happy-dom
import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { createQueryClient } from '@/data';
import { installFakeBridge, type FakeBridge } from '@/platform/testing/fakeBridge';
import { PrintersPanel } from './PrintersPanel';
import { BROWSER_PREVIEW_PRINTERS, listSystemPrinters } from './systemPrinters';

let bridge: FakeBridge | undefined;
afterEach(() => {
  cleanup();
  bridge?.remove();
  bridge = undefined;
});

function renderPanel() {
  const client = createQueryClient();
  render(
    <QueryClientProvider client={client}>
      <PrintersPanel />
    </QueryClientProvider>,
  );
}

const rows = () => [...document.querySelectorAll('[data-slot="printer-row"]')] as HTMLElement[];
const notes = () => [...document.querySelectorAll('[data-slot="printers-note"]')].map((note) => note.textContent);

const windowsList = {
  platform: 'Windows',
  printers: [
    { name: 'Office Laser', isDefault: true, status: 'Ready', paperSize: 'A4' },
    { name: 'Cheque Dot Matrix', isDefault: false, status: null, paperSize: null },
  ],
  notes: ['Printing uses the system print dialog.'],
};

describe('PrintersPanel', () => {
  it('asks nothing until "Load printers" is pressed, then lists status, badge, platform and paper', async () => {
    bridge = installFakeBridge({ list_printers: () => windowsList });
    renderPanel();
    expect(screen.getByText(/to fetch the current printers from this device\./).textContent).toBe(
      'Click Load printers to fetch the current printers from this device.',
    );
    expect(bridge.calls).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: 'Load printers' }));
    await waitFor(() => expect(rows()).toHaveLength(2));
    const [laser, dotMatrix] = rows();
    expect(within(laser).getByText('Default printer')).toBeTruthy();
    expect(within(laser).getByText('Ready')).toBeTruthy();
    expect(within(laser).getByText('A4')).toBeTruthy();
    expect(within(laser).getByText('Windows')).toBeTruthy();
    expect(within(dotMatrix).queryByText('Default printer')).toBeNull();
    expect(within(dotMatrix).getByText('Status unavailable')).toBeTruthy();
    expect(within(dotMatrix).getByText('Not reported')).toBeTruthy();
    expect(notes()).toEqual(['Printing uses the system print dialog.']);
    expect(screen.getByRole('button', { name: 'Refresh' })).toBeTruthy();
    expect(screen.queryByText(/to fetch the current printers/)).toBeNull();
  });

  it('with no printers shows only the notes', async () => {
    bridge = installFakeBridge({ list_printers: () => ({ platform: 'Linux', printers: [], notes: ['No printers found.'] }) });
    renderPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Load printers' }));
    await waitFor(() => expect(notes()).toEqual(['No printers found.']));
    expect(rows()).toEqual([]);
  });

  it('shows the native error text after the one retry, and "Refresh" tries again', async () => {
    let answer: () => unknown = () => Promise.reject('Windows PowerShell could not be started.');
    bridge = installFakeBridge({ list_printers: () => answer() });
    renderPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Load printers' }));
    const alert = await screen.findByRole('alert', {}, { timeout: 5000 });
    expect(alert.textContent).toBe('Failed to load printer details.Windows PowerShell could not be started.');
    expect(bridge.calls).toHaveLength(2);
    answer = () => windowsList;
    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    await waitFor(() => expect(rows()).toHaveLength(2));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('outside the desktop application answers the browser-preview note and no rows', async () => {
    renderPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Load printers' }));
    await waitFor(() => expect(notes()).toEqual([...BROWSER_PREVIEW_PRINTERS.notes]));
    expect(rows()).toEqual([]);
  });
});

describe('listSystemPrinters', () => {
  it.each([
    ['an error object unchanged', new RangeError('bad'), RangeError, 'bad'],
    ['a text as an error with that text', 'No printer service.', Error, 'No printer service.'],
    ['anything else as the fixed text', { code: 5 }, Error, 'Unknown printer error.'],
  ])('passes a rejection on: %s', async (_case, failure, kind, message) => {
    const rejecting = { invoke: () => Promise.reject(failure) };
    const outcome = await listSystemPrinters(rejecting).catch((error: unknown) => error);
    expect(outcome).toBeInstanceOf(kind);
    expect((outcome as Error).message).toBe(message);
  });

  it('outside the desktop application answers the browser preview', async () => {
    await expect(listSystemPrinters(undefined)).resolves.toEqual({
      platform: 'Browser preview',
      printers: [],
      notes: [...BROWSER_PREVIEW_PRINTERS.notes],
    });
  });
});
