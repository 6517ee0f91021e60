import { afterEach, describe, expect, it } from 'vitest';
import { Channel, hasNativeBridge, invoke, NO_BRIDGE_ERROR } from './bridge';

type Stub = { __VELLUMO_BRIDGE__?: unknown };

afterEach(() => {
  delete (globalThis as { window?: unknown }).window;
});

function installBridge(answer: (command: string, args: unknown) => Promise<unknown>) {
  const calls: Array<[string, unknown]> = [];
  class NativeChannel {
    static next = 1;
    id = NativeChannel.next++;
    onmessage: (m: unknown) => void;
    constructor(onmessage?: (m: unknown) => void) {
      this.onmessage = onmessage ?? (() => {});
    }
    toJSON() {
      return `__CHANNEL__:${this.id}`;
    }
    close() {}
  }
  const bridge = {
    invoke: (command: string, args: unknown) => {
      calls.push([command, args]);
      return answer(command, args);
    },
    Channel: NativeChannel,
  };
  (globalThis as { window?: Stub }).window = { __VELLUMO_BRIDGE__: bridge };
  return calls;
}

describe('the page bridge', () => {
  it('rejects with a plain string outside the desktop shell', async () => {
    expect(hasNativeBridge()).toBe(false);
    await expect(invoke('get_device_name')).rejects.toBe(NO_BRIDGE_ERROR);
    expect(() => new Channel()).toThrow(NO_BRIDGE_ERROR);
  });

  it('passes the command and its arguments through and keeps the rejection text', async () => {
    const calls = installBridge((command) =>
      command === 'get_device_name' ? Promise.resolve('office-pc') : Promise.reject(`Command ${command} not found`),
    );
    expect(hasNativeBridge()).toBe(true);
    await expect(invoke<string>('get_device_name')).resolves.toBe('office-pc');
    await expect(invoke('nope', { a: 1 })).rejects.toBe('Command nope not found');
    expect(calls).toEqual([
      ['get_device_name', {}],
      ['nope', { a: 1 }],
    ]);
  });

  it('hands channels over as the native reference', () => {
    installBridge(() => Promise.resolve(null));
    const channel = new Channel<{ event: string }>(() => {});
    expect(JSON.stringify({ onEvent: channel })).toBe(`{"onEvent":"__CHANNEL__:${channel.id}"}`);
  });
});
