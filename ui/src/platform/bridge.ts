// The page's side of the desktop shell's command bridge, and the only module
// that reads window.__VELLUMO_BRIDGE__. The shell injects it at document
// start; in a plain browser (tests, development server) it is absent and
// every call rejects.
//
// A command's failure rejects with its error text as a plain string (never an
// Error object), so callers can tell command errors from other failures.

interface NativeChannel {
  readonly id: number;
  onmessage: (message: unknown) => void;
  toJSON(): string;
  close(): void;
}

interface NativeBridge {
  invoke(command: string, args?: unknown): Promise<unknown>;
  Channel: new (onmessage?: (message: unknown) => void) => NativeChannel;
}

declare global {
  interface Window {
    __VELLUMO_BRIDGE__?: NativeBridge;
  }
}

export type InvokeArgs = Record<string, unknown> | ArrayBuffer | Uint8Array;

function nativeBridge(): NativeBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__VELLUMO_BRIDGE__;
}

/** True when the page runs inside the desktop shell. */
export function hasNativeBridge(): boolean {
  return nativeBridge() !== undefined;
}

export const NO_BRIDGE_ERROR = 'The desktop bridge is not available.';

/** Calls a native command; resolves with its value, rejects with its error text. */
export function invoke<T = unknown>(command: string, args: InvokeArgs = {}): Promise<T> {
  const bridge = nativeBridge();
  if (!bridge) return Promise.reject(NO_BRIDGE_ERROR);
  return bridge.invoke(command, args) as Promise<T>;
}

/**
 * A callback the page hands to a command as an argument (for example the
 * updater's progress); messages arrive in the order the native side sent them.
 */
export class Channel<T = unknown> {
  readonly #native: NativeChannel;

  constructor(onmessage: (message: T) => void = () => {}) {
    const bridge = nativeBridge();
    if (!bridge) throw new Error(NO_BRIDGE_ERROR);
    this.#native = new bridge.Channel((m) => onmessage(m as T));
  }

  get id(): number {
    return this.#native.id;
  }

  toJSON(): string {
    return this.#native.toJSON();
  }

  close(): void {
    this.#native.close();
  }
}

/**
 * The bridge as the rest of the page takes it: handed in as an argument (so
 * the Node suites hand in their own), `desktopBridge()` by default.
 */
export interface DesktopBridge {
  /** Rejects with the command's error text (a string), not an Error. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

/** The shell's bridge when the page runs inside the desktop application. */
export function desktopBridge(): DesktopBridge | undefined {
  return hasNativeBridge() ? { invoke: (command, args) => invoke(command, args ?? {}) } : undefined;
}
