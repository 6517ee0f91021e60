// The override editor against a real Private host: a field of the office's
// template moved and applied is stored as the account's override with every
// field and shown at once; it is there again after a reload; "Reset" removes it.

import { mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect } from 'vitest';
import { FIELD_KEYS } from '@/engine/types';
import { defaultTemplateFields } from '@/studio/templateFields';
import {
  buildTestPage,
  CLOUD_STAND_IN_URL,
  dragOnStage,
  hostRunnerAvailable,
  scenarioSteps,
  settledStageSize,
  stageNode,
  startHarness,
  uiRoot,
  type Harness,
  type Workstation,
} from '../harness';
import { HOST_DEVICE_ID, OfficeHost, registration } from '../banks/officeHost';

const screenshotDir = join(uiRoot, 'node_modules/.cache/studio-screens');

let harness: Harness;
let desk: Workstation;
let page: Page;
let office: OfficeHost;
let templateId: string;

interface StoredOverride {
  templateId: string;
  fontSize: number;
  fields: Array<{ key: string; x: number; y: number; width: number; height: number; visible: boolean }>;
}

async function storedOverride(): Promise<StoredOverride | null> {
  return ((await office.call('GET', `/api/app/template-overrides?templateId=${templateId}`)) as { override: StoredOverride | null }).override;
}

const shown = (testId: string) => page.getByTestId(testId).textContent();
const dialog = () => page.getByRole('dialog');

async function openEditor() {
  await page.getByRole('button', { name: 'Edit cheque template' }).click();
  await dialog().getByRole('heading', { name: 'Edit cheque template' }).waitFor();
  // The stage is measured once the dialog has opened; boxes are read after that, and the mouse
  // finds the stage where it stays once the dialog's entrance has ended.
  await expect.poll(async () => (await stageNode(page, 'override-editor', '#field-memo')).x).toBeGreaterThan(0);
  await settledStageSize(page, 'override-editor');
}

describe.skipIf(!hostRunnerAvailable())('the template override editor on a real Private host', () => {
  beforeAll(async () => {
    await mkdir(screenshotDir, { recursive: true });
    const pageDir = await buildTestPage({
      entry: join(dirname(fileURLToPath(import.meta.url)), 'override-page', 'entry.tsx'),
      cloudBaseUrl: CLOUD_STAND_IN_URL,
    });
    harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false } });
    office = new OfficeHost(harness.host!);
    await harness.host!.provision(registration);
    const bank = (await office.call('POST', '/api/app/banks', { name: 'Harbour Trust Bank', logoUrl: null, logoKey: null })) as {
      bank: { id: string };
    };
    const template = await office.addTemplate(bank.bank.id, 'Harbour Current Account', { widthMm: 203.2, heightMm: 88.96 }, {
      fields: defaultTemplateFields(),
    });
    templateId = String(template.id);
    desk = await harness.workstation({ machineId: HOST_DEVICE_ID, deviceName: 'FRONT-DESK' });
    page = desk.page;
    await page.setViewportSize({ width: 1440, height: 900 });
    await desk.open();
    await desk.setStorage({
      'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'private', apiBaseUrl: harness.host!.localUrl, lanSharing: false }),
      'tallyquiverpro.registration': JSON.stringify(registration),
    });
    await desk.open();
    await page.getByRole('heading', { name: 'Harbour Current Account' }).waitFor();
  });

  afterAll(async () => {
    await harness?.close();
  });

  const step = scenarioSteps();

  step('a moved memo box is applied: the host stores the whole layout and the page shows it at once', async () => {
    expect([await shown('override'), await shown('memo-x')]).toEqual(['none', '0.100']);
    await openEditor();
    const memo = await stageNode(page, 'override-editor', '#field-memo');
    const stage = await stageNode(page, 'override-editor', '.cheque-image').catch(() => null);
    const width = stage?.width ?? 720;
    await dragOnStage(page, 'override-editor', { x: memo.x + 12, y: memo.y + 6 }, { x: memo.x + 12 + width * 0.2, y: memo.y + 6 });
    await expect.poll(async () => (await stageNode(page, 'override-editor', '#field-memo')).x).toBeCloseTo(memo.x + width * 0.2, 0);
    await dialog().getByRole('button', { name: 'Increase default font size' }).click();
    await page.screenshot({ path: join(screenshotDir, 'override-editor.png') });
    await dialog().getByRole('button', { name: 'Apply' }).click();
    await dialog().waitFor({ state: 'detached' });

    await expect.poll(() => shown('memo-x')).toBe('0.300');
    await expect.poll(storedOverride).not.toBeNull();
    const stored = (await storedOverride())!;
    expect(stored.templateId).toBe(templateId);
    expect(stored.fontSize).toBe(15);
    expect(stored.fields.map((field) => field.key)).toEqual([...FIELD_KEYS]);
    const byKey = Object.fromEntries(stored.fields.map((field) => [field.key, field]));
    expect(byKey.memo.x).toBeCloseTo(0.3, 2);
    expect(byKey.memo.width).toBe(0.35);
    expect(byKey.payee_line_2.visible).toBe(false);
    // The template itself is unchanged.
    const [template] = await office.templates(String((await office.banks())[0].id));
    expect(template.fontSize).toBe(14);
  });

  step('after a reload the stored override is laid over the template, in the page and in the editor', async () => {
    await page.reload();
    await expect.poll(() => shown('override')).toBe('stored');
    expect([await shown('font-size'), await shown('memo-x')]).toEqual(['15', '0.300']);
    await openEditor();
    const memo = await stageNode(page, 'override-editor', '#field-memo');
    const image = await stageNode(page, 'override-editor', '.cheque-image');
    expect(memo.x / image.width).toBeCloseTo(0.3, 2);
    expect(await dialog().getByText('15 pt').first().textContent()).toBe('15 pt');
  });

  step('"Reset" removes the override on the host and the page shows the template again', async () => {
    await dialog().getByRole('button', { name: 'Reset' }).click();
    await dialog().waitFor({ state: 'detached' });
    await expect.poll(() => shown('memo-x')).toBe('0.100');
    expect([await shown('override'), await shown('font-size')]).toEqual(['none', '14']);
    await expect.poll(storedOverride).toBeNull();
    await page.reload();
    await expect.poll(() => shown('override')).toBe('none');
    expect(await shown('memo-x')).toBe('0.100');
  });
});
