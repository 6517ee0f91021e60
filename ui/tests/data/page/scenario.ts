// Node-side helpers for the data scenarios: the scenario page is built once
// per suite with the cloud stand-in as its cloud base.

import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { buildTestPage, CLOUD_STAND_IN_URL } from '../../harness';
import type { ScenarioData } from './entry';

export function buildScenarioPage(): Promise<string> {
  return buildTestPage({
    entry: join(dirname(fileURLToPath(import.meta.url)), 'entry.ts'),
    cloudBaseUrl: CLOUD_STAND_IN_URL,
  });
}

declare global {
  interface Window {
    vellumoData: ScenarioData;
    vellumoEvents: Array<{ type: string; detail: unknown }>;
  }
}

/** What a call in the page settled with; errors cross as plain fields. */
export type Settled =
  | { ok: true; value: unknown }
  | { ok: false; name: string; message: string; code: unknown; isApiResponseError: boolean };

/**
 * Runs `body` in the page with the data layer and reports how it settled,
 * since an Error thrown in the page reaches Node as a message only.
 */
export function inPage<A>(page: Page, body: (data: ScenarioData, arg: A) => Promise<unknown>, arg: A): Promise<Settled> {
  return page.evaluate(
    async ([source, value]) => {
      const run = new Function('data', 'arg', `return (${source})(data, arg);`) as (
        data: ScenarioData,
        arg: unknown,
      ) => Promise<unknown>;
      try {
        return { ok: true as const, value: await run(window.vellumoData, value) };
      } catch (error) {
        const e = error as Error & { code?: unknown };
        return {
          ok: false as const,
          name: e?.name ?? typeof error,
          message: e?.message ?? String(error),
          code: e?.code ?? null,
          isApiResponseError: error instanceof window.vellumoData.ApiResponseError,
        };
      }
    },
    [body.toString(), arg] as const,
  );
}
