// The desktop shell's command bridge, faked per browser context (one context
// is one workstation). The page sees the same window object the shell's
// document-start script defines: `window.__VELLUMO_BRIDGE__` with
// `invoke(command, args)` rejecting with plain error texts. Identity and
// printer commands answer fixtures; the three Private host commands go to a
// real host; everything the page asked is recorded on the Node side, so it
// survives reloads.

import type { BrowserContext } from 'playwright-core';
import type { PrivateHostProcess } from './privateHost';

/** A fixture answers its value, or rejects with `{ error }`'s text. */
export type Scripted<T> = T | { error: string };

export interface WorkstationFixture {
  machineId?: Scripted<string>;
  deviceName?: Scripted<string>;
  printers?: Scripted<unknown>;
  updater?: {
    /** What plugin:updater|check answers (null: no update). */
    check?: Scripted<unknown>;
    /** Progress events delivered to the download channel, in order. */
    downloadEvents?: unknown[];
    /** Rejects download_and_install with this text after the events. */
    installError?: string;
  };
}

/** What the active print deck held when the page asked to print. */
export interface PrintedDeck {
  pages: number;
  /** The deck's own page rule, e.g. "@page { size: 210mm 297mm; margin: 0; }", or null. */
  pageRule: string | null;
  chequeIds: string[];
  /** Pages that print from their rendered image rather than their HTML form. */
  imagePages: number;
  settled: boolean;
}

export interface BridgeRecord {
  command: string;
  args: unknown;
  /** For print requests: the active deck at that moment. */
  deck?: PrintedDeck | null;
}

export interface BridgeRecorder {
  calls: BridgeRecord[];
  openedUrls(): string[];
  prints(): number;
  /** Every print request in order, with the deck it printed. */
  printed(): BridgeRecord[];
  /**
   * Runs `action` inside every later print request, before the page hears
   * back: the active deck is still there (for a PDF of it, say).
   */
  whilePrinting(action: ((record: BridgeRecord) => Promise<void>) | null): void;
  restarts(): number;
}

const HOST_COMMANDS = new Set(['start_private_server', 'stop_private_server', 'private_server_status']);

const initScript = (fixture: WorkstationFixture) => {
  type Reply = { ok: unknown } | { error: string };
  const w = window as unknown as Record<string, unknown> & {
    __vellumoHarnessRecord(command: string, args: unknown, deck?: unknown): Promise<void>;
    __vellumoHarnessHost(command: string, args: unknown): Promise<Reply>;
  };
  if (w.__VELLUMO_BRIDGE__) return;

  const activeDeck = () => {
    const deck = document.querySelector('.print-deck[data-print-active="true"]');
    if (!deck) return null;
    const pages = [...deck.querySelectorAll('.print-page')];
    return {
      pages: pages.length,
      pageRule: deck.querySelector('style[media="print"]')?.textContent ?? null,
      chequeIds: pages.map((page) => page.getAttribute('data-cheque-id') ?? ''),
      imagePages: pages.filter((page) => page.querySelector('.print-cheque-stage > img') !== null).length,
      settled: deck.getAttribute('data-print-deck-settled') === 'true',
    };
  };

  // Headless Chromium's print() returns at once and later blocks page.pdf().
  window.print = () => {
    void w.__vellumoHarnessRecord('window.print', null, activeDeck());
  };

  const channels = new Map<number, { onmessage: (m: unknown) => void }>();
  let nextChannel = 1;
  class Channel {
    id = nextChannel++;
    onmessage: (m: unknown) => void;
    constructor(onmessage?: (m: unknown) => void) {
      this.onmessage = typeof onmessage === 'function' ? onmessage : () => {};
      channels.set(this.id, this);
    }
    toJSON() {
      return `__CHANNEL__:${this.id}`;
    }
    close() {
      channels.delete(this.id);
    }
  }

  const scripted = (value: unknown) => {
    if (value && typeof value === 'object' && 'error' in value) throw String((value as { error: unknown }).error);
    return value === undefined ? null : value;
  };

  async function invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    const plainArgs = JSON.parse(JSON.stringify(args ?? {}));
    await w.__vellumoHarnessRecord(String(command), plainArgs, command === 'print_current_webview' ? activeDeck() : undefined);
    switch (command) {
      case 'get_machine_id':
        return scripted(fixture.machineId ?? { error: 'The machine id could not be read.' });
      case 'get_device_name':
        return scripted(fixture.deviceName ?? { error: 'The device name could not be read.' });
      case 'list_printers':
        return scripted(
          fixture.printers ?? {
            platform: 'Windows',
            printers: [{ name: 'Office Laser', isDefault: true, status: 'Ready', paperSize: 'A4' }],
            notes: [
              "Printing uses the system print dialog. This panel lists printers visible to Windows and each printer's configured paper size.",
            ],
          },
        );
      case 'open_external_url':
        if (typeof plainArgs.url !== 'string') {
          throw 'invalid args `url` for command `open_external_url`: command open_external_url missing required key url';
        }
        return null;
      case 'print_current_webview':
        return null;
      case 'start_private_server':
      case 'stop_private_server':
      case 'private_server_status': {
        const reply = await w.__vellumoHarnessHost(command, plainArgs);
        if ('error' in reply) throw reply.error;
        return reply.ok;
      }
      case 'plugin:updater|check':
        return scripted(fixture.updater?.check ?? null);
      case 'plugin:updater|download_and_install': {
        // Channels cross the bridge as "__CHANNEL__:<id>", as in the shell.
        const reference = Object.values(plainArgs as Record<string, unknown>).find(
          (value) => typeof value === 'string' && value.startsWith('__CHANNEL__:'),
        ) as string | undefined;
        const channel = reference ? channels.get(Number(reference.slice('__CHANNEL__:'.length))) : undefined;
        for (const event of fixture.updater?.downloadEvents ?? []) channel?.onmessage(event);
        if (fixture.updater?.installError) throw fixture.updater.installError;
        return null;
      }
      case 'plugin:process|restart':
        return null;
      default:
        throw `Command ${command} not found`;
    }
  }

  Object.defineProperty(window, '__VELLUMO_BRIDGE__', {
    value: Object.freeze({ invoke, Channel, deliver: () => {} }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
};

export async function installFakeBridge(
  context: BrowserContext,
  fixture: WorkstationFixture,
  host: PrivateHostProcess | undefined,
): Promise<BridgeRecorder> {
  const calls: BridgeRecord[] = [];
  let duringPrint: ((record: BridgeRecord) => Promise<void>) | null = null;
  await context.exposeBinding('__vellumoHarnessRecord', async (_source, command: string, args: unknown, deck?: PrintedDeck | null) => {
    const record = deck === undefined ? { command, args } : { command, args, deck };
    calls.push(record);
    if (deck !== undefined && duringPrint) await duringPrint(record);
  });
  await context.exposeBinding('__vellumoHarnessHost', async (_source, command: string, args: Record<string, unknown>) => {
    if (!HOST_COMMANDS.has(command)) return { error: `Command ${command} not found` };
    if (!host) return { error: 'No Private host runs in this test.' };
    return host.command(command, args);
  });
  await context.addInitScript(initScript, fixture);
  const count = (command: string) => calls.filter((call) => call.command === command).length;
  return {
    calls,
    openedUrls: () =>
      calls.filter((call) => call.command === 'open_external_url').map((call) => (call.args as { url: string }).url),
    prints: () => count('window.print') + count('print_current_webview'),
    printed: () => calls.filter((call) => call.command === 'window.print' || call.command === 'print_current_webview'),
    restarts: () => count('plugin:process|restart'),
    whilePrinting: (action) => {
      duringPrint = action;
    },
  };
}
