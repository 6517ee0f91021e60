import '@/kit/theme.css';

import { cleanup, render } from '@testing-library/react';
import type Konva from 'konva';
import { page } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { computePrintLayout } from '@/engine/geometry';
import { PRINT_PREFERENCES_STORAGE_KEY } from '@/engine/print-preferences';
import type { PrintPreferences } from '@/engine/types';
import { A4_PAGE_PREVIEW_STAGE_NAME, A4PagePreview } from './A4PagePreview';
import { centringOffsets } from './printGeometry';
import type { ProcessedChequeImage } from './processedChequeImage';
import { defaultTemplateFields, studioSampleValues } from './templateFields';
import { stageNamed } from './testing/konvaStages';

const screenshots = '../../node_modules/.cache/studio-image';

async function chequeImage(): Promise<ProcessedChequeImage> {
  const canvas = document.createElement('canvas');
  canvas.width = 560;
  canvas.height = 238;
  const context = canvas.getContext('2d')!;
  context.fillStyle = '#e8f0e4';
  context.fillRect(0, 0, 560, 238);
  context.strokeStyle = '#5a7d63';
  context.strokeRect(8, 8, 544, 222);
  const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), 'image/png'));
  return { url: URL.createObjectURL(blob), width: 560, height: 238 };
}

const texts = () =>
  stageNamed(A4_PAGE_PREVIEW_STAGE_NAME)
    .find<Konva.Text>('Text')
    .map((node) => [node.name(), node.text()]);

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('A4PagePreview', () => {
  it('draws the cheque at its millimetres, with each given field’s text and the crossing bars', async () => {
    const image = await chequeImage();
    const fields = defaultTemplateFields().filter((field) => field.visible);
    const values = { ...studioSampleValues(), amount_words_line_1: 'Five Hundred Fifty Five Thousand' };
    render(
      <div style={{ width: 600 }}>
        <A4PagePreview image={image} printGeometry={{ chequeWidthMm: 148.17, chequeHeightMm: 62.97 }} fields={fields} fontSize={18} previewValues={values} />
      </div>,
    );
    await vi.waitFor(() => expect(stageNamed(A4_PAGE_PREVIEW_STAGE_NAME).findOne('.cheque-image')).toBeTruthy());
    const stage = stageNamed(A4_PAGE_PREVIEW_STAGE_NAME);
    expect([stage.width().toFixed(1), stage.height().toFixed(1)]).toEqual(['383.8', '163.1']);
    expect(texts()).toEqual([
      ['field-text-payee', 'Payee Name'],
      ['field-text-amount_words_line_1', 'Five Hundred Fifty Five Thousand'],
      ['field-text-amount_words_line_2', ''],
      ['field-text-amount_numbers', '555,555.55'],
      ['field-text-date', '24/04/2026'],
      ['field-text-crossing', 'A/C Payee'],
      ['field-text-memo', 'Invoice 1024'],
    ]);
    // 18 pt at 383.8 / 560 preview pixels per image pixel.
    const payee = stage.findOne<Konva.Text>('.field-text-payee')!;
    expect(payee.fontSize()).toBeCloseTo((18 * 96 * (stage.width() / 560)) / 72, 6);
    expect(payee.fontFamily()).toBe('Space Grotesk Variable');
    expect(stage.find('.crossing-bar')).toHaveLength(2);
    const page_ = document.querySelector<HTMLElement>('[data-slot="a4-page"]')!;
    expect([page_.offsetWidth, page_.offsetHeight]).toEqual([544, 769]);
    await page.elementLocator(page_).screenshot({ path: `${screenshots}/6-a4-page-with-fields.png` });
    URL.revokeObjectURL(image.url);
  });

  it('a blank crossing draws no bars; a cheque beyond the page allocates no more than the page box', async () => {
    const image = await chequeImage();
    const crossing = defaultTemplateFields().filter((field) => field.key === 'crossing');
    render(
      <div style={{ width: 600 }}>
        <A4PagePreview image={image} printGeometry={{ chequeWidthMm: 1000, chequeHeightMm: 1000 }} fields={crossing} fontSize={18} previewValues={{ crossing: '  ' }} />
      </div>,
    );
    await vi.waitFor(() => expect(stageNamed(A4_PAGE_PREVIEW_STAGE_NAME).findOne('.cheque-image')).toBeTruthy());
    const stage = stageNamed(A4_PAGE_PREVIEW_STAGE_NAME);
    expect(stage.find('.crossing-bar')).toHaveLength(0);
    expect([stage.width(), stage.height().toFixed(2)]).toEqual([544, ((297 * 544) / 210).toFixed(2)]);
    // The image still spans the whole cheque, cut off at the page.
    expect(stage.findOne('.cheque-image')!.width()).toBeCloseTo((1000 * 544) / 210, 6);
    URL.revokeObjectURL(image.url);
  });

  // Where the preview puts the cheque, in millimetres of the page, against the print layout of the
  // template the wizard saves (centred on A4), with this computer's print settings when it has any.
  it.each<[string, PrintPreferences | null]>([
    ['no print settings', null],
    ['portrait, top left', { orientation: 'portrait', alignment: 'top-left', flipHorizontal: false, flipVertical: false }],
    ['portrait, bottom right, mirrored', { orientation: 'portrait', alignment: 'bottom-right', flipHorizontal: true, flipVertical: false }],
    ['landscape, bottom center', { orientation: 'landscape', alignment: 'bottom-center', flipHorizontal: false, flipVertical: false }],
  ])('with %s it places the cheque where the print does', async (_case, preferences) => {
    if (preferences) localStorage.setItem(PRINT_PREFERENCES_STORAGE_KEY, JSON.stringify(preferences));
    const image = await chequeImage();
    const geometry = { chequeWidthMm: 148.17, chequeHeightMm: 62.97 };
    render(
      <div style={{ width: 600 }}>
        <A4PagePreview image={image} printGeometry={geometry} fontSize={18} />
      </div>,
    );
    await vi.waitFor(() => expect(stageNamed(A4_PAGE_PREVIEW_STAGE_NAME).findOne('.cheque-image')).toBeTruthy());
    const sheet = document.querySelector<HTMLElement>('[data-slot="a4-page"]')!.getBoundingClientRect();
    const mm = sheet.width / 210;
    // The drawn cheque itself, after any turn and mirror.
    const drawn = document.querySelector<HTMLElement>('[data-slot="a4-cheque"]')!.getBoundingClientRect();
    const shown = [drawn.left - sheet.left, drawn.top - sheet.top, drawn.width, drawn.height].map((px) => px / mm);
    const layout = computePrintLayout(
      { imageWidth: 560, imageHeight: 238, ...geometry, pageWidthMm: 210, pageHeightMm: 297, ...centringOffsets(geometry) },
      preferences,
    );
    const expected = [layout.offsetLeftMm, layout.offsetTopMm, layout.chequeWidthMm, layout.chequeHeightMm];
    shown.forEach((value, index) => expect(value).toBeCloseTo(expected[index]!, 1));
    // The image's top-left corner lands where the print puts it: turned clockwise it is at the box's
    // top-right, mirrored left to right back at its top-left.
    const corner = new DOMPoint(0, 0).matrixTransform(new DOMMatrix(getComputedStyle(document.querySelector('[data-slot="a4-cheque"]')!).transform));
    expect(Math.round(corner.x)).toBe(layout.rotationDeg === 90 ? Math.round(layout.contentHeightMm * mm) : 0);
    expect(document.querySelector('[data-slot="a4-placement-note"]')!.textContent).toContain(preferences ? 'print settings' : 'centred');
    URL.revokeObjectURL(image.url);
  });
});
