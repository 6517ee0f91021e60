// The template studio in Chromium against a real Private host that asks for
// the safety password: a photographed cheque becomes a template (turned
// upright, corners placed, size typed, fields dragged and resized within the stage, saved
// after a refused password), and reopening it to rename it keeps its
// corrected image byte for byte and uploads nothing.

import { pbkdf2Sync } from 'node:crypto';
import { mkdir, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect } from 'vitest';
import {
  CHEQUE_MARKS,
  chequePhoto,
  dragOnStage,
  hostRunnerAvailable,
  pngSize,
  scenarioSteps,
  settledStageSize,
  stageNode,
  stageNodes,
  startHarness,
  uiRoot,
  type Harness,
  type Workstation,
} from '../harness';
import { FIELD_KEYS } from '@/engine/types';
import { buildAppPage } from '../app/appPage';

const HOST_DEVICE_ID = 'win-studio-e2e-0001';
const PASSWORD = 'Harbour-Safe-7';
const SALT = 'studio-e2e-salt';
const screenshotDir = join(uiRoot, 'node_modules/.cache/studio-screens');

// A 4:3 photo with the cheque lying in a 2:1 region of it, taken with the camera turned: the file is
// 1200 × 1600 and a quarter turn to the left brings the cheque upright.
const PHOTO = { width: 1600, height: 1200 };
const CHEQUE = { x: 220, y: 330, width: 1160, height: 580 };
const photo = chequePhoto(PHOTO.width, PHOTO.height, CHEQUE, 1);

const registration = {
  deploymentMode: 'private',
  appType: 'REAL_ESTATE',
  accountId: 'account-studio-e2e',
  deviceId: HOST_DEVICE_ID,
  deviceName: 'FRONT-DESK',
  platform: 'Windows',
  appVersion: '2.56.1',
  accountName: 'Studio Office',
  accountEmail: 'office@example.com',
  companyName: 'Harbour Lettings LLC',
  companyAddress: 'Harbour Road 9',
  companyLogoUrl: '',
  safetyPasswordRequired: true,
  safetyPasswordVerifier: `pbkdf2_sha256$1000$${SALT}$${pbkdf2Sync(PASSWORD, SALT, 1000, 32, 'sha256').toString('base64')}`,
  registeredAt: '2026-01-01T00:00:00Z',
  lastSeenAt: null,
};

interface StoredTemplate {
  id: string;
  name: string;
  imageUrl: string;
  imageKey: string;
  imageWidth: number;
  imageHeight: number;
  chequeWidthMm: number;
  chequeHeightMm: number;
  offsetLeftMm: number;
  offsetTopMm: number;
  originalImageUrl: string;
  originalImageKey: string | null;
  originalImageWidth: number;
  originalImageHeight: number;
  fields: Array<{ key: string; x: number; y: number; width: number; height: number; visible: boolean }>;
  source: string;
}

let harness: Harness;
let desk: Workstation;
let page: Page;
let bankId: string;
let saved: StoredTemplate;
let savedImage: Buffer;

const stepRegion = (title: string): Locator => page.getByRole('region', { name: title });
/**
 * The page, or one step of it as a whole: the shell's main region scrolls, so
 * the window is made tall enough for the step for the picture and then given
 * back its size.
 */
async function shot(name: string, of?: Locator) {
  const path = join(screenshotDir, `${name}.png`);
  if (!of) return page.screenshot({ path, animations: 'disabled' });
  const viewport = page.viewportSize()!;
  const height = (await of.boundingBox())?.height ?? 0;
  await page.setViewportSize({ width: viewport.width, height: Math.max(viewport.height, Math.ceil(height) + 240) });
  await of.screenshot({ path, animations: 'disabled' });
  await page.setViewportSize(viewport);
}

async function templatesOnHost(): Promise<StoredTemplate[]> {
  const answer = await harness.host!.request('GET', `/api/app/cheque-templates?bankId=${bankId}`, { deviceId: HOST_DEVICE_ID });
  return (answer.json as { templates: StoredTemplate[] }).templates.filter((t) => t.source === 'user');
}

async function download(url: string): Promise<Buffer> {
  const response = await fetch(url);
  expect(response.status).toBe(200);
  return Buffer.from(await response.arrayBuffer());
}

const assetFiles = async () => (await readdir(join(harness.host!.dataDirectory, 'assets'))).sort();

/** The colours of an image at points given as fractions of its size, read through a canvas of the page. */
function coloursAt(url: string, points: Array<[number, number]>): Promise<number[][]> {
  return page.evaluate(
    async ([source, at]) => {
      const image = new Image();
      image.crossOrigin = 'anonymous';
      image.src = source;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d')!;
      context.drawImage(image, 0, 0);
      return at.map(([u, v]) => [...context.getImageData(Math.floor(u * canvas.width), Math.floor(v * canvas.height), 1, 1).data.slice(0, 3)]);
    },
    [url, points] as const,
  );
}

const near = (actual: number[], expected: readonly number[]) => actual.every((value, i) => Math.abs(value - expected[i]!) <= 40);

/** The pixel size of an image the page holds. */
function imageSize(url: string): Promise<{ width: number; height: number }> {
  return page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    return { width: image.naturalWidth, height: image.naturalHeight };
  }, url);
}

/**
 * How many corrected images the studio has handed on so far: each one is a
 * file of that name given an object URL, whether or not the wizard keeps it.
 */
const correctedExports = () => page.evaluate(() => (window as unknown as { __correctedExports: number }).__correctedExports);

describe.skipIf(!hostRunnerAvailable())('the template studio on a real Private host', () => {
  beforeAll(async () => {
    await mkdir(screenshotDir, { recursive: true });
    const pageDir = await buildAppPage();
    harness = await startHarness({ pageDir, removeOnClose: [pageDir], host: { lanAccess: false }, cloud: true });
    await harness.host!.provision(registration);
    const bank = await harness.host!.request('POST', '/api/app/banks', {
      deviceId: HOST_DEVICE_ID,
      body: { name: 'Harbour Bank', logoUrl: null, logoKey: null },
    });
    bankId = (bank.json as { bank: { id: string } }).bank.id;
    desk = await harness.workstation({ machineId: HOST_DEVICE_ID, deviceName: 'FRONT-DESK' });
    await desk.context.addInitScript(() => {
      const counted = Object.assign(window, { __correctedExports: 0 });
      const create = URL.createObjectURL.bind(URL);
      URL.createObjectURL = (object) => {
        if (object instanceof File && object.name === 'processed-cheque-preview.png') counted.__correctedExports += 1;
        return create(object);
      };
    });
    page = desk.page;
    await page.setViewportSize({ width: 1280, height: 900 });
    await desk.open('/');
    await desk.setStorage({
      'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'private', apiBaseUrl: harness.host!.localUrl, lanSharing: false }),
      'tallyquiverpro.registration': JSON.stringify(registration),
    });
    await desk.open('/');
    await page.getByTestId('app-shell').waitFor();
  });

  afterAll(async () => {
    await harness?.close();
  });

  const step = scenarioSteps();

  step('step 1: the turned photo is turned upright, the cheque gets its corners and its typed size, kept after a nudge', async () => {
    await page.getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: 'Templates & Banks' }).click();
    await page.getByRole('button', { name: 'Add cheque template' }).click();
    await page.getByRole('dialog', { name: 'Select bank' }).getByRole('button', { name: 'Harbour Bank' }).click();
    await page.getByRole('heading', { name: 'Create cheque template' }).waitFor();
    await shot('studio-1-upload');

    await page.setInputFiles('input[aria-label="Cheque image file"]', { name: 'cheque-photo.png', mimeType: 'image/png', buffer: photo });
    await page.locator('[data-stage="quad-editor"] canvas').first().waitFor();
    await page.getByRole('button', { name: 'Rotate left' }).click();
    await expect.poll(async () => {
      const image = await stageNode(page, 'quad-editor', '.working-image');
      return image.width > image.height;
    }).toBe(true);
    // The first export (corners at the image bounds) brings the size inputs and the page preview,
    // and with them the page's scroll bar, which narrows the stage: place the corners after that.
    await page.getByLabel('Cheque width (mm)').waitFor();
    // Where a corner of the cheque lies on the stage now.
    const corners = { tl: [0, 0], tr: [1, 0], br: [1, 1], bl: [0, 1] } as const;
    const target = async (corner: keyof typeof corners) => {
      const bounds = await stageNode(page, 'quad-editor', '.working-image');
      const [u, v] = corners[corner];
      return {
        x: bounds.x + ((CHEQUE.x + u * CHEQUE.width) / PHOTO.width) * bounds.width,
        y: bounds.y + ((CHEQUE.y + v * CHEQUE.height) / PHOTO.height) * bounds.height,
      };
    };
    for (const corner of Object.keys(corners) as Array<keyof typeof corners>) {
      const handle = await stageNode(page, 'quad-editor', `.corner-${corner}`);
      await dragOnStage(page, 'quad-editor', { x: handle.x, y: handle.y }, await target(corner));

    }
    for (const corner of Object.keys(corners) as Array<keyof typeof corners>) {
      const handle = await stageNode(page, 'quad-editor', `.corner-${corner}`);
      const at = await target(corner);
      // The mouse moves in whole pixels.
      expect(Math.max(Math.abs(handle.x - at.x), Math.abs(handle.y - at.y))).toBeLessThanOrEqual(1);
    }

    const width = page.getByLabel('Cheque width (mm)');
    const height = page.getByLabel('Cheque height (mm)');
    // The cheque's own 1160 × 580 source pixels at 96 dpi (the host states no resolution).
    // Exports of the earlier corner moves may still arrive: wait for the last one.
    const derivedOff = async () =>
      Math.max(Math.abs(Number(await width.inputValue()) - 306.92), Math.abs(Number(await height.inputValue()) - 153.46));
    await expect.poll(derivedOff).toBeLessThan(1);
    await width.fill('203.2');
    await height.fill('101.6');
    // A nudge of a corner makes a new corrected image but leaves the typed size alone.
    const previewSrc = async () => (await stageNodes(page, 'a4-page-preview', '.cheque-image'))[0]?.imageSrc;
    const before = await previewSrc();
    const shapeBefore = await imageSize(before!);
    const tl = await stageNode(page, 'quad-editor', '.corner-tl');
    await dragOnStage(page, 'quad-editor', { x: tl.x, y: tl.y }, { x: tl.x + 6, y: tl.y + 4 }, 3);
    await expect.poll(previewSrc).not.toBe(before);
    expect([await width.inputValue(), await height.inputValue()]).toEqual(['203.2', '101.6']);
    await dragOnStage(page, 'quad-editor', { x: tl.x + 6, y: tl.y + 4 }, { x: tl.x, y: tl.y }, 3);
    // The corner is back: its image comes a moment after the drag ends and may
    // differ in height from the nudged one's. Step 2's stage takes its shape
    // from it, so it starts from that image, not from one still on its way.
    await expect
      .poll(async () => {
        const now = await previewSrc();
        return now ? (await imageSize(now)).height : null;
      })
      .toBe(shapeBefore.height);
    await shot('studio-2-corners', stepRegion('Prepare cheque layout'));

    await stepRegion('Prepare cheque layout').getByRole('button', { name: 'Continue' }).click();
    await stepRegion('Prepare cheque layout').getByText('Cheque layout prepared').waitFor();
  });

  step('step 2: a dragged box stops at the stage edge; a resized one stays inside the stage', async () => {
    const align = stepRegion('Align printable texts');
    await align.locator('[data-stage="align-fields"] canvas').first().waitFor();
    // Measured once the screen has settled: the card rises into place, step 1
    // folding away can take the page's scroll bar with it, and the stage
    // follows its box's width.
    const { width: W, height: H } = await settledStageSize(page, 'align-fields');
    // The corrected image is 560 × 280: the stage keeps its 2:1 shape, to the pixel its height is rounded to.
    expect(Math.abs(H - W / 2)).toBeLessThanOrEqual(1);

    const memo = await stageNode(page, 'align-fields', '#field-memo');
    const memoOutline = (await stageNodes(page, 'align-fields', '#field-memo .field-outline'))[0]!;
    await dragOnStage(page, 'align-fields', { x: memo.x + 15, y: memo.y + 10 }, { x: W + 60, y: memo.y + 10 });
    const dropped = await stageNode(page, 'align-fields', '#field-memo');
    expect(dropped.x + memoOutline.width).toBeCloseTo(W, 0);
    expect(dropped.y).toBeCloseTo(memo.y, 0);

    const corner = await stageNode(page, 'align-fields', '#handle-amount_numbers-br');
    await dragOnStage(page, 'align-fields', { x: corner.x, y: corner.y }, { x: W + 40, y: H + 40 });
    const amount = await stageNode(page, 'align-fields', '#field-amount_numbers');
    const amountOutline = (await stageNodes(page, 'align-fields', '#field-amount_numbers .field-outline'))[0]!;
    expect(amount.x + amountOutline.width).toBeCloseTo(W, 0);
    expect(amount.y + amountOutline.height).toBeCloseTo(H, 0);

    await align.getByRole('checkbox', { name: 'Show Payee Line 2' }).click();
    await expect.poll(async () => (await stageNodes(page, 'align-fields', '#field-payee_line_2')).length).toBe(1);
    await shot('studio-3-fields', align);
    await align.getByRole('button', { name: 'Continue' }).click();
    await align.getByText('Printable texts aligned').waitFor();
  });

  step('step 3: saving asks for the safety password, refuses a wrong one and keeps no upload of it', async () => {
    const save = stepRegion('Save template');
    await save.waitFor();
    const assetsBefore = await assetFiles();
    await page.fill('#template-name', 'Harbour current account');
    await save.getByRole('button', { name: 'Save template' }).click();
    await expect.poll(() => page.locator('#safety-password-error').textContent()).toBe('Enter the safety password.');
    expect(await assetFiles()).toEqual(assetsBefore);

    await page.fill('#safety-password', 'not-the-password');
    await save.getByRole('button', { name: 'Save template' }).click();
    await expect.poll(() => page.locator('#safety-password-error').textContent()).toBe('The safety password is incorrect.');
    expect(await page.locator('#safety-password').getAttribute('aria-invalid')).toBe('true');
    // Both images went up and came down again.
    await expect.poll(assetFiles).toEqual(assetsBefore);
    await shot('studio-4-save-refused', save);

    await page.fill('#safety-password', PASSWORD);
    await save.getByRole('button', { name: 'Save template' }).click();
    await page.getByRole('list', { name: 'Cheque templates' }).getByText('Harbour current account').waitFor();
    await shot('studio-5-saved');
  });

  step('the host keeps a 2:1 template with the corners’ cheque, the typed size, the fields and the original photo', async () => {
    const [template, ...others] = await templatesOnHost();
    expect(others).toEqual([]);
    saved = template!;
    expect(saved).toMatchObject({
      name: 'Harbour current account',
      imageWidth: 560,
      imageHeight: 280,
      chequeWidthMm: 203.2,
      chequeHeightMm: 101.6,
      offsetLeftMm: 3.4,
      offsetTopMm: 97.7,
      // The source as chosen, before the turn.
      originalImageWidth: 1200,
      originalImageHeight: 1600,
    });
    savedImage = await download(saved.imageUrl);
    expect(pngSize(savedImage)).toEqual({ width: 560, height: 280 });
    expect((await download(saved.originalImageUrl)).equals(photo)).toBe(true);
    // Each corner mark of the cheque lands in the matching corner of the corrected image.
    const colours = await coloursAt(saved.imageUrl, [
      [0.03, 0.05],
      [0.97, 0.05],
      [0.97, 0.95],
      [0.03, 0.95],
    ]);
    expect(colours.map((colour, i) => near(colour, Object.values(CHEQUE_MARKS)[i]!))).toEqual([true, true, true, true]);
    const field = (key: string) => saved.fields.find((f) => f.key === key)!;
    expect(field('memo').x + field('memo').width).toBeCloseTo(1, 2);
    expect(field('amount_numbers').x + field('amount_numbers').width).toBeCloseTo(1, 2);
    expect(field('amount_numbers').y + field('amount_numbers').height).toBeCloseTo(1, 2);
    expect(field('payee_line_2').visible).toBe(true);
    expect(saved.fields.map((f) => f.key)).toEqual([...FIELD_KEYS]);
  });

  step('reopening and renaming the template keeps its corrected image byte for byte and uploads nothing', async () => {
    const assetsBefore = await assetFiles();
    const exportsBefore = await correctedExports();
    await page.getByRole('list', { name: 'Cheque templates' }).getByRole('button', { name: 'Edit template' }).click();
    await page.getByRole('heading', { name: 'Edit cheque template' }).waitFor();
    await stepRegion('Prepare cheque layout').getByText('Cheque layout prepared').waitFor();
    await stepRegion('Align printable texts').getByText('Printable texts aligned').waitFor();
    expect(await page.locator('#template-name').inputValue()).toBe('Harbour current account');
    // The collapsed step 1 loads the original and exports it at once; that export must change nothing.
    await expect.poll(async () => (await stageNodes(page, 'quad-editor', '.working-image')).length).toBe(1);
    await expect.poll(correctedExports).toBeGreaterThan(exportsBefore);
    await shot('studio-6-reopened');

    await page.fill('#template-name', 'Harbour current account 2026');
    await page.fill('#safety-password', PASSWORD);
    await stepRegion('Save template').getByRole('button', { name: 'Save template' }).click();
    await page.getByRole('list', { name: 'Cheque templates' }).getByText('Harbour current account 2026').waitFor();

    const [renamed, ...others] = await templatesOnHost();
    expect(others).toEqual([]);
    expect(renamed).toMatchObject({
      id: saved.id,
      name: 'Harbour current account 2026',
      imageUrl: saved.imageUrl,
      imageKey: saved.imageKey,
      originalImageUrl: saved.originalImageUrl,
      originalImageKey: saved.originalImageKey,
      chequeWidthMm: 203.2,
      chequeHeightMm: 101.6,
    });
    expect(renamed!.fields).toEqual(saved.fields);
    expect((await download(renamed!.imageUrl)).equals(savedImage)).toBe(true);
    expect(await assetFiles()).toEqual(assetsBefore);
    await shot('studio-7-renamed');
  });
});
