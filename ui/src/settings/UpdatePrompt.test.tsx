// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '@/platform/testing/fakeBridge';
import { UpdatePrompt } from './UpdatePrompt';

let bridge: FakeBridge | undefined;
afterEach(() => {
  cleanup();
  bridge?.remove();
  bridge = undefined;
});

const offer = { version: '2.57.0', body: 'Faster printing.', date: '2026-12-01T00:00:00Z', rid: 7 };

/** A bridge whose download stays open until the test finishes it. */
function offeringBridge(options: { check?: () => unknown; restart?: () => unknown } = {}) {
  let finishDownload: (failure?: unknown) => void = () => {};
  let downloadArgs: Record<string, unknown> = {};
  bridge = installFakeBridge({
    'plugin:updater|check': options.check ?? (() => offer),
    'plugin:updater|download_and_install': (args) =>
      new Promise((resolve, reject) => {
        downloadArgs = args;
        finishDownload = (failure) => (failure === undefined ? resolve(null) : reject(failure));
      }),
    'plugin:process|restart': options.restart ?? (() => null),
  });
  const installed = bridge;
  return {
    bridge: installed,
    send: (message: unknown) => act(() => installed.send(downloadArgs, 'onEvent', message)),
    finish: (failure?: unknown) => act(async () => finishDownload(failure)),
    downloadArgs: () => downloadArgs,
  };
}

const progressText = () => document.querySelector('[data-slot="update-progress"]')?.textContent ?? null;
const commands = () => bridge?.calls.map((call) => call.command) ?? [];

describe('UpdatePrompt', () => {
  it('outside the desktop application asks nothing and shows nothing', async () => {
    render(<UpdatePrompt />);
    await act(async () => {});
    expect(screen.queryByText('Update available')).toBeNull();
  });

  it.each([
    ['no update is offered', () => null],
    ['the check fails', () => Promise.reject('The update service could not be reached.')],
  ])('shows nothing when %s', async (_case, check) => {
    offeringBridge({ check });
    render(<UpdatePrompt />);
    await waitFor(() => expect(commands()).toEqual(['plugin:updater|check']));
    await act(async () => {});
    expect(screen.queryByText('Update available')).toBeNull();
  });

  it('offers the version with its notes as plain text, checked once even under StrictMode', async () => {
    offeringBridge({ check: () => ({ ...offer, body: '<b>Bold</b> notes' }) });
    render(
      <StrictMode>
        <UpdatePrompt />
      </StrictMode>,
    );
    await screen.findByText('Update available');
    expect(screen.getByText('Version 2.57.0 is ready to install. <b>Bold</b> notes')).toBeTruthy();
    expect(document.querySelector('[data-slot="update-prompt"] b')).toBeNull();
    expect(commands()).toEqual(['plugin:updater|check']);
    expect(progressText()).toBeNull();
  });

  it('an empty body leaves only the version sentence', async () => {
    offeringBridge({ check: () => ({ ...offer, body: '' }) });
    render(<UpdatePrompt />);
    expect(await screen.findByText('Version 2.57.0 is ready to install.')).toBeTruthy();
  });

  it('"Later" hides the offer for the rest of the run without asking again', async () => {
    offeringBridge();
    const { rerender } = render(<UpdatePrompt />);
    fireEvent.click(await screen.findByRole('button', { name: 'Later' }));
    await waitFor(() => expect(screen.queryByText('Update available')).toBeNull());
    rerender(<UpdatePrompt />);
    await act(async () => {});
    expect(screen.queryByText('Update available')).toBeNull();
    expect(commands()).toEqual(['plugin:updater|check']);
  });

  it('without a content length shows 0 % until Finished, then 100 %, and restarts', async () => {
    const run = offeringBridge();
    render(<UpdatePrompt />);
    fireEvent.click(await screen.findByRole('button', { name: 'Install now' }));
    await waitFor(() => expect(commands()).toContain('plugin:updater|download_and_install'));
    expect(run.downloadArgs()).toEqual({ onEvent: expect.stringMatching(/^__CHANNEL__:\d+$/), rid: 7 });
    expect(screen.getByRole('button', { name: 'Later' }).hasAttribute('disabled')).toBe(true);
    expect(screen.getByRole('button', { name: /Installing update/ }).hasAttribute('disabled')).toBe(true);
    await run.send({ event: 'Started', data: {} });
    await run.send({ event: 'Progress', data: { chunkLength: 4096 } });
    expect(progressText()).toBe('0% downloaded');
    await run.send({ event: 'Finished' });
    expect(progressText()).toBe('100% downloaded');
    expect(commands()).not.toContain('plugin:process|restart');
    await run.finish();
    await waitFor(() => expect(commands()).toContain('plugin:process|restart'));
  });

  it('caps the progress at 100 % when the chunks exceed the announced length', async () => {
    const run = offeringBridge();
    render(<UpdatePrompt />);
    fireEvent.click(await screen.findByRole('button', { name: 'Install now' }));
    await waitFor(() => expect(commands()).toContain('plugin:updater|download_and_install'));
    await run.send({ event: 'Started', data: { contentLength: 1000 } });
    await run.send({ event: 'Progress', data: { chunkLength: 333 } });
    expect(progressText()).toBe('33% downloaded');
    await run.send({ event: 'Progress', data: { chunkLength: 700 } });
    await run.send({ event: 'Progress', data: { chunkLength: 700 } });
    expect(progressText()).toBe('100% downloaded');
  });

  it.each([
    ['a bridge error text', 'download', 'The package signature does not verify.', 'Update installation failed.'],
    ['an error object', 'download', new Error('Disk full.'), 'Disk full.'],
    ['a failed restart', 'restart', 'Restart refused.', 'Update installation failed.'],
  ])('%s leaves the dialog open with its note and the progress kept', async (_case, where, failure, shown) => {
    const run = offeringBridge({ restart: where === 'restart' ? () => Promise.reject(failure) : undefined });
    render(<UpdatePrompt />);
    fireEvent.click(await screen.findByRole('button', { name: 'Install now' }));
    await waitFor(() => expect(commands()).toContain('plugin:updater|download_and_install'));
    await run.send({ event: 'Started', data: { contentLength: 10 } });
    await run.send({ event: 'Progress', data: { chunkLength: 4 } });
    await run.finish(where === 'download' ? failure : undefined);
    expect((await screen.findByRole('alert')).textContent).toBe(shown);
    expect(progressText()).toBe('40% downloaded');
    expect(screen.getByRole('button', { name: 'Install now' }).hasAttribute('disabled')).toBe(false);
    expect(screen.getByRole('button', { name: 'Later' }).hasAttribute('disabled')).toBe(false);
  });
});
