import { describe, expect, it } from 'vitest';
import type { DesktopBridge } from '@/platform/bridge';
import { ensurePrivateHostStarted, setPrivateHostLanSharing, startPrivateHost } from './privateHost';
import { readRuntimeConfig, writeRuntimeConfig } from './runtimeConfig';
import { useFakeBrowser } from './testing/fakeBrowser';

useFakeBrowser();

const running = { running: true, lanAccess: false, bindAddress: '127.0.0.1', localUrl: 'http://127.0.0.1:3584', lanUrl: null, dataDirectory: '/d' };

function bridgeAnswering(answer: (command: string, args: unknown) => unknown): DesktopBridge & { calls: unknown[][] } {
  const calls: unknown[][] = [];
  return {
    calls,
    invoke: async (command, args) => {
      calls.push([command, args]);
      return answer(command, args);
    },
  };
}

describe('starting the embedded host', () => {
  it('a plain-text rejection gets the start prefix; an Error keeps its own message', async () => {
    await expect(startPrivateHost(false, bridgeAnswering(() => Promise.reject('port 3584 is in use')))).rejects.toThrow(
      'Unable to start the embedded Private host: port 3584 is in use',
    );
    await expect(startPrivateHost(false, bridgeAnswering(() => Promise.reject(new Error('bridge gone'))))).rejects.toThrow(
      /^bridge gone$/,
    );
  });

  it('without the desktop bridge the start fails with the prefixed bridge text', async () => {
    await expect(startPrivateHost(false, undefined)).rejects.toThrow(
      'Unable to start the embedded Private host: The desktop bridge is not available.',
    );
  });

  it.each([
    ['not running', { ...running, running: false }],
    ['without a local URL', { ...running, localUrl: null }],
  ])('an answer %s fails with "did not start"', async (_, status) => {
    await expect(ensurePrivateHostStarted(bridgeAnswering(() => status))).rejects.toThrow(
      'The embedded Private host did not start.',
    );
  });

  it('the stored LAN flag is the one a start asks for', async () => {
    writeRuntimeConfig({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584', lanSharing: true });
    const bridge = bridgeAnswering(() => ({ ...running, lanAccess: true }));
    await ensurePrivateHostStarted(bridge);
    expect(bridge.calls).toEqual([['start_private_server', { lanAccess: true }]]);
  });
});

describe('turning LAN sharing on and off', () => {
  it('a successful change keeps the new flag', async () => {
    writeRuntimeConfig({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584', lanSharing: false });
    const status = await setPrivateHostLanSharing(true, bridgeAnswering(() => ({ ...running, lanAccess: true })));
    expect(status.lanAccess).toBe(true);
    expect(readRuntimeConfig().lanSharing).toBe(true);
  });

  // The failed start has stopped the host; the root's retry starts it again
  // with the stored flag, so that flag must never share against the choice.
  it.each([
    ['on', false, true, false],
    ['off', true, false, false],
  ])('a failed switch %s leaves sharing stored off', async (_way, before, flag, after) => {
    writeRuntimeConfig({ mode: 'private', apiBaseUrl: 'http://127.0.0.1:3584', lanSharing: before });
    const seen: boolean[] = [];
    const bridge = bridgeAnswering(() => {
      seen.push(readRuntimeConfig().lanSharing);
      return Promise.reject('port 3584 is in use');
    });
    await expect(setPrivateHostLanSharing(flag, bridge)).rejects.toThrow('Unable to start the embedded Private host: port 3584 is in use');
    expect(seen).toEqual([flag]);
    expect(readRuntimeConfig().lanSharing).toBe(after);
    // The next start (the root's retry) asks for that flag.
    const retry = bridgeAnswering(() => ({ ...running, lanAccess: after }));
    await ensurePrivateHostStarted(retry);
    expect(retry.calls).toEqual([['start_private_server', { lanAccess: after }]]);
  });
});
