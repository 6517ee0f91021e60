// A scripted stand-in for the shell's command bridge, of the shape the shell
// injects (window.__VELLUMO_BRIDGE__): commands reject with plain texts and
// channels cross as "__CHANNEL__:<id>".

type Handler = (args: Record<string, unknown>, bridge: FakeBridge) => unknown;

export interface FakeBridge {
  calls: Array<{ command: string; args: Record<string, unknown> }>;
  /** Sends a message to the channel an earlier call handed over under `key`. */
  send(args: Record<string, unknown>, key: string, message: unknown): void;
  remove(): void;
}

export function installFakeBridge(handlers: Record<string, Handler>): FakeBridge {
  const channels = new Map<number, { onmessage: (m: unknown) => void }>();
  let nextChannel = 1;
  class Channel {
    id = nextChannel++;
    onmessage: (m: unknown) => void;
    constructor(onmessage?: (m: unknown) => void) {
      this.onmessage = onmessage ?? (() => {});
      channels.set(this.id, this);
    }
    toJSON() {
      return `__CHANNEL__:${this.id}`;
    }
    close() {
      channels.delete(this.id);
    }
  }
  const bridge: FakeBridge = {
    calls: [],
    send(args, key, message) {
      const reference = String(args[key] ?? '');
      channels.get(Number(reference.slice('__CHANNEL__:'.length)))?.onmessage(message);
    },
    remove() {
      delete (window as { __VELLUMO_BRIDGE__?: unknown }).__VELLUMO_BRIDGE__;
    },
  };
  async function invoke(command: string, args: Record<string, unknown> = {}) {
    const plain = JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
    bridge.calls.push({ command, args: plain });
    const handler = handlers[command];
    if (!handler) throw `Command ${command} not found`;
    return handler(plain, bridge);
  }
  Object.assign(window, { __VELLUMO_BRIDGE__: { invoke, Channel } });
  return bridge;
}
