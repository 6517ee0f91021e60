import { chromium, type Browser } from 'playwright-core';

/**
 * Debian's Chromium, never a downloaded one. The flags keep it off the
 * network (this machine closes it). Playwright gives every launch a fresh
 * temporary user-data-dir, and every context its own storage, so one context
 * is one workstation.
 */
export const CHROMIUM_PATH = process.env.VELLUMO_CHROMIUM ?? '/usr/bin/chromium';

export const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_FLAGS, timeout: 30_000 });
}
