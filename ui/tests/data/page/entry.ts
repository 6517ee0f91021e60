// The scenario page: the real data layer, put on the window so that a
// scenario can call it through page.evaluate.

import * as accountProfile from '@/data/accountProfile';
import * as accountRecord from '@/data/accountRecord';
import * as apiClient from '@/data/apiClient';
import * as banks from '@/data/banks';
import * as buildSettings from '@/data/buildSettings';
import * as desktop from '@/data/desktop';
import * as deviceIdentity from '@/data/deviceIdentity';
import * as payees from '@/data/payees';
import * as runtimeConfig from '@/data/runtimeConfig';
import * as uploads from '@/data/uploads';
import { Channel, invoke } from '@/platform/bridge';

const data = {
  ...accountProfile,
  ...accountRecord,
  ...apiClient,
  ...banks,
  ...buildSettings,
  ...desktop,
  ...deviceIdentity,
  ...payees,
  ...runtimeConfig,
  ...uploads,
  bridge: { Channel, invoke },
};

export type ScenarioData = typeof data;

/** Window events the data layer dispatched, in order. */
const events: Array<{ type: string; detail: unknown }> = [];
for (const type of [apiClient.PRIVATE_HOST_AVAILABLE_EVENT, apiClient.PRIVATE_HOST_UNAVAILABLE_EVENT]) {
  window.addEventListener(type, (event) => events.push({ type, detail: (event as CustomEvent).detail ?? null }));
}

Object.assign(window, { vellumoData: data, vellumoEvents: events });
