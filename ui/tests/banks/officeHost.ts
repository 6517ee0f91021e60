// What the bank scenarios do on the Private host from the test process, as
// the host's own workstation: uploads, templates, the account's safety
// password.

import { pbkdf2Sync } from 'node:crypto';
import type { PrivateHostProcess } from '../harness';
import { makePng } from '../harness';

export const HOST_DEVICE_ID = 'win-banks-e2e-host-0001';

export const registration = {
  deploymentMode: 'private',
  appType: 'REAL_ESTATE',
  accountId: 'account-banks-e2e',
  deviceId: HOST_DEVICE_ID,
  deviceName: 'FRONT-DESK',
  platform: 'Windows',
  appVersion: '2.56.1',
  accountName: 'Amira Haddad',
  accountEmail: 'amira@harbour.example',
  companyName: 'Harbour Lettings LLC',
  companyAddress: 'Harbour Road 9',
  companyLogoUrl: '',
  safetyPasswordRequired: false,
  safetyPasswordVerifier: null as string | null,
  registeredAt: '2026-01-01T00:00:00Z',
  lastSeenAt: null,
};

/** The verifier the host checks a safety password against (PBKDF2-SHA-256). */
export function safetyPasswordVerifier(password: string, salt = 'banks-e2e', iterations = 1000): string {
  const key = pbkdf2Sync(password, salt, iterations, 32, 'sha256').toString('base64');
  return `pbkdf2_sha256$${iterations}$${salt}$${key}`;
}

export class OfficeHost {
  constructor(private readonly host: PrivateHostProcess) {}

  async call(method: string, path: string, body?: unknown): Promise<unknown> {
    const answer = await this.host.request(method, path, { body, deviceId: HOST_DEVICE_ID });
    if (answer.status !== 200) throw new Error(`${method} ${path}: ${answer.status} ${answer.text}`);
    return answer.json;
  }

  async banks(): Promise<Array<Record<string, unknown>>> {
    return ((await this.call('GET', '/api/app/banks')) as { banks: Array<Record<string, unknown>> }).banks;
  }

  async bankNamed(name: string): Promise<Record<string, unknown> | undefined> {
    return (await this.banks()).find((bank) => bank.name === name);
  }

  async templates(bankId: string): Promise<Array<Record<string, unknown>>> {
    const path = `/api/app/cheque-templates?bankId=${encodeURIComponent(bankId)}`;
    return ((await this.call('GET', path)) as { templates: Array<Record<string, unknown>> }).templates;
  }

  async upload(png: Buffer, assetType = 'cheque-template-image'): Promise<{ key: string; url: string }> {
    const form = new FormData();
    form.append('file', new Blob([new Uint8Array(png)], { type: 'image/png' }), 'image.png');
    form.append('assetType', assetType);
    const response = await fetch(new URL('/api/app/uploads/image', this.host.localUrl), {
      method: 'POST',
      headers: { 'X-Device-Id': HOST_DEVICE_ID },
      body: form,
    });
    if (!response.ok) throw new Error(`upload: ${response.status} ${await response.text()}`);
    return ((await response.json()) as { upload: { key: string; url: string } }).upload;
  }

  /** A user template as the studio saves one, with a real image on the host. */
  async addTemplate(
    bankId: string,
    name: string,
    size: { widthMm: number; heightMm: number },
    options: { fields?: unknown[]; safetyPassword?: string } = {},
  ) {
    const image = await this.upload(makePng(560, 238, [226, 236, 246]));
    const template = {
      name,
      bankId,
      currency: 'AED',
      decimalPlaces: 2,
      imageUrl: image.url,
      imageKey: image.key,
      imageWidth: 560,
      imageHeight: 238,
      chequeWidthMm: size.widthMm,
      chequeHeightMm: size.heightMm,
      pageWidthMm: 210,
      pageHeightMm: 297,
      offsetLeftMm: 0,
      offsetTopMm: 0,
      fontSize: 14,
      fields: options.fields ?? [],
      ...(options.safetyPassword ? { safetyPassword: options.safetyPassword } : {}),
    };
    return ((await this.call('POST', '/api/app/cheque-templates', template)) as { template: Record<string, unknown> }).template;
  }

  /** The host's own account record, as the office's set-up hands it over. */
  async setSafetyPassword(required: boolean, password: string | null) {
    await this.host.provision({ ...registration, safetyPasswordRequired: required, safetyPasswordVerifier: password ? safetyPasswordVerifier(password) : null });
  }

  /** Whether the host still serves an uploaded file (a removed upload answers 404). */
  async serves(url: string): Promise<boolean> {
    return (await fetch(url)).status === 200;
  }
}
