// A minimal stand-in for the browser globals the data layer touches (local
// storage, window events, window.open), so the Node suites can use Node's
// own fetch against a real loopback server.

import { afterEach, beforeEach } from 'vitest';
import { MemoryStorage } from '@/platform/testing/memoryStorage';

export interface FakeWindow extends EventTarget {
  opened: Array<[string, string | undefined, string | undefined]>;
  open(url: string, target?: string, features?: string): null;
}

export interface FakeBrowser {
  storage: MemoryStorage;
  window: FakeWindow;
  /** Every window event dispatched, in order: [name, detail]. */
  events: Array<[string, unknown]>;
}

/** Installs fresh globals before each test of the calling suite and removes them after. */
export function useFakeBrowser(): FakeBrowser {
  const browser = {} as FakeBrowser;
  beforeEach(() => {
    browser.storage = new MemoryStorage();
    browser.events = [];
    const target = new EventTarget() as FakeWindow;
    target.opened = [];
    target.open = (url, name, features) => {
      target.opened.push([url, name, features]);
      return null;
    };
    const dispatch = target.dispatchEvent.bind(target);
    target.dispatchEvent = (event: Event) => {
      browser.events.push([event.type, (event as CustomEvent).detail]);
      return dispatch(event);
    };
    browser.window = target;
    Object.assign(globalThis, { localStorage: browser.storage, window: target });
  });
  afterEach(() => {
    const globals = globalThis as Record<string, unknown>;
    delete globals.localStorage;
    delete globals.window;
  });
  return browser;
}
