// Where this workstation sends its resource requests: the cloud service or a
// Private host. Read afresh at every use, so that pairing, a changed host
// address or a logout affects the next request.

import { readStorageJson, removeStorageKey, storageKeys, writeStorageText } from '@/platform/storage';
import { cloudBaseUrl } from './buildSettings';
import { isObject } from './json';
import type { DeploymentMode } from './records';

export interface RuntimeConfig {
  mode: DeploymentMode;
  apiBaseUrl: string;
  lanSharing: boolean;
}

/** "office-hybrid" is the name older builds stored for the private deployment. */
export function normaliseDeploymentMode(value: unknown): DeploymentMode | undefined {
  if (value === 'cloud') return 'cloud';
  if (value === 'private' || value === 'office-hybrid') return 'private';
  return undefined;
}

export function normaliseApiBaseUrl(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  if (trimmed === '') return undefined;
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return undefined;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return undefined;
  return url.toString();
}

export function defaultRuntimeConfig(): RuntimeConfig {
  return { mode: 'cloud', apiBaseUrl: normaliseApiBaseUrl(cloudBaseUrl) ?? cloudBaseUrl, lanSharing: false };
}

/** An invalid stored text is left in place (a later write replaces it). */
export function readStoredRuntimeConfig(): RuntimeConfig | undefined {
  const parsed = readStorageJson(storageKeys.runtimeConfig);
  if (!isObject(parsed)) return undefined;
  const mode = normaliseDeploymentMode(parsed.mode);
  const apiBaseUrl = normaliseApiBaseUrl(parsed.apiBaseUrl);
  if (!mode || !apiBaseUrl) return undefined;
  return { mode, apiBaseUrl, lanSharing: parsed.lanSharing === true };
}

export function readRuntimeConfig(): RuntimeConfig {
  return readStoredRuntimeConfig() ?? defaultRuntimeConfig();
}

export interface RuntimeConfigInput {
  mode: unknown;
  apiBaseUrl: unknown;
  lanSharing?: unknown;
}

/** The legacy mode name is read but never written. */
export function writeRuntimeConfig(config: RuntimeConfigInput): RuntimeConfig {
  const apiBaseUrl = normaliseApiBaseUrl(config.apiBaseUrl);
  if ((config.mode !== 'cloud' && config.mode !== 'private') || !apiBaseUrl) {
    throw new Error('Invalid VELLUMO runtime configuration.');
  }
  const stored: RuntimeConfig = { mode: config.mode, apiBaseUrl, lanSharing: config.lanSharing === true };
  writeStorageText(storageKeys.runtimeConfig, JSON.stringify(stored));
  return stored;
}

export function setLanSharingFlag(flag: boolean): RuntimeConfig {
  return writeRuntimeConfig({ ...readRuntimeConfig(), lanSharing: flag });
}

export function clearRuntimeConfig(): void {
  removeStorageKey(storageKeys.runtimeConfig);
}

/** True when this workstation is itself the Private host (it reaches it over loopback). */
export function isLocalPrivateHost(config: RuntimeConfig = readRuntimeConfig()): boolean {
  if (config.mode !== 'private') return false;
  try {
    const host = new URL(config.apiBaseUrl).hostname;
    return host === '127.0.0.1' || host === 'localhost';
  } catch {
    return false;
  }
}
