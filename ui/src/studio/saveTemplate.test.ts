import { describe, expect, it } from 'vitest';
import type { ChequeTemplateInput } from '@/data';
import type { ChequeTemplate } from '@/engine/types';
import { editedTemplate } from './editedTemplate';
import { runTemplateSave, type SaveOperations } from './saveTemplate';
import { initialWizardState, wizardReducer, type WizardAction, type WizardState } from './wizardRules';

const corrected = new File([new Uint8Array([1, 2, 3])], 'processed-cheque-preview.png', { type: 'image/png' });
const source = new File([new Uint8Array([4, 5])], 'photo.jpg', { type: 'image/jpeg' });
const banks = [{ id: 'bank-1', name: 'Harbour Bank', logoUrl: null }];

/** Records every write in order; `fail` names the operation that rejects and with what. */
function operations(fail: Partial<Record<'upload2' | 'create' | 'update' | 'delete' | 'saved', unknown>> = {}) {
  const log: string[] = [];
  const payloads: ChequeTemplateInput[] = [];
  const passwords: Array<string | undefined> = [];
  let uploads = 0;
  const ops: SaveOperations = {
    uploadImage: async (file) => {
      uploads += 1;
      log.push(`upload ${file.name}`);
      if (uploads === 2 && 'upload2' in fail) throw fail.upload2;
      return { key: `key-${uploads}.png`, url: `http://127.0.0.1:3584/assets/key-${uploads}.png` };
    },
    deleteUpload: async (key) => {
      log.push(`delete ${key}`);
      if ('delete' in fail) throw fail.delete;
    },
    createTemplate: async (template, password) => {
      log.push('create');
      payloads.push(template);
      passwords.push(password);
      if ('create' in fail) throw fail.create;
    },
    updateTemplate: async (id, template, password) => {
      log.push(`update ${id}`);
      payloads.push(template);
      passwords.push(password);
      if ('update' in fail) throw fail.update;
    },
    onSaved: async () => {
      log.push('saved');
      if ('saved' in fail) throw fail.saved;
    },
  };
  return { ops, log, payloads, passwords };
}

const run = (state: WizardState, ...actions: WizardAction[]) => actions.reduce(wizardReducer, state);

/** A new template from a picked photo, sized 150 × 70 mm by hand. */
function newTemplate(overrides: Partial<WizardState> = {}): WizardState {
  const state = run(
    initialWizardState({ safetyPasswordRequired: false, initialBankId: 'bank-1' }),
    {
      type: 'preview-changed',
      image: {
        url: 'blob:corrected',
        file: corrected,
        width: 560,
        height: 280,
        originalUrl: 'blob:source',
        originalFile: source,
        originalWidth: 4000,
        originalHeight: 3000,
        originalDpiX: 300,
        originalDpiY: null,
      },
    },
    { type: 'print-geometry-typed', geometry: { chequeWidthMm: 150, chequeHeightMm: 70 } },
    { type: 'name-typed', name: 'Harbour current' },
    { type: 'password-typed', password: '  s3cret ' },
  );
  return { ...state, ...overrides };
}

describe('saving a new template', () => {
  it('uploads the corrected image, then the original, and sends the whole record in order', async () => {
    const { ops, log, payloads, passwords } = operations();
    const state = newTemplate();
    expect(await runTemplateSave({ state, banks }, ops)).toEqual({ saved: true });
    expect(log).toEqual(['upload processed-cheque-preview.png', 'upload photo.jpg', 'create', 'saved']);
    expect(passwords).toEqual(['s3cret']);
    const payload = payloads[0];
    expect(Object.keys(payload)).toEqual([
      'name',
      'bankId',
      'bankLabel',
      'currency',
      'decimalPlaces',
      'imageUrl',
      'imageWidth',
      'imageHeight',
      'chequeWidthMm',
      'chequeHeightMm',
      'pageWidthMm',
      'pageHeightMm',
      'offsetLeftMm',
      'offsetTopMm',
      'fontSize',
      'fields',
      'imageKey',
      'originalImageUrl',
      'originalImageKey',
      'originalImageWidth',
      'originalImageHeight',
      'originalImageDpiX',
      'originalImageDpiY',
    ]);
    expect(payload).toEqual({
      name: 'Harbour current',
      bankId: 'bank-1',
      bankLabel: 'Harbour Bank',
      currency: 'AED',
      decimalPlaces: 2,
      imageUrl: 'http://127.0.0.1:3584/assets/key-1.png',
      imageWidth: 560,
      imageHeight: 280,
      chequeWidthMm: 150,
      chequeHeightMm: 70,
      pageWidthMm: 210,
      pageHeightMm: 297,
      offsetLeftMm: 30,
      offsetTopMm: 113.5,
      fontSize: 18,
      fields: state.fields,
      imageKey: 'key-1.png',
      originalImageUrl: 'http://127.0.0.1:3584/assets/key-2.png',
      originalImageKey: 'key-2.png',
      originalImageWidth: 4000,
      originalImageHeight: 3000,
      originalImageDpiX: 300,
      originalImageDpiY: null,
    });
    expect(payload.fields?.find((field) => field.key === 'payee_line_2')).toMatchObject({ visible: false });
  });

  it.each<[string, Partial<WizardState>, unknown]>([
    ['no bank sends an empty id and no label', { bankId: '' }, { bankId: '', bankLabel: null }],
    ['a bank missing from the list is labelled by its id', { bankId: 'bank-9' }, { bankId: 'bank-9', bankLabel: 'bank-9' }],
    ['an empty password is left out', { safetyPassword: '   ' }, {}],
    ['a cheque wider than the page starts at its edge', { printGeometry: { chequeWidthMm: 230, chequeHeightMm: 100.005 } }, { offsetLeftMm: 0, offsetTopMm: 98.5 }],
  ])('%s', async (_, overrides, expected) => {
    const { ops, payloads, passwords } = operations();
    await runTemplateSave({ state: newTemplate(overrides), banks }, ops);
    expect(payloads[0]).toMatchObject(expected as object);
    if (overrides.safetyPassword !== undefined) expect(passwords).toEqual([undefined]);
  });
});

describe('a failed save', () => {
  it.each<[string, Parameters<typeof operations>[0], string[], string]>([
    [
      'a one-letter name refused by the operation deletes both uploads',
      { create: new Error('Cheque template name must be at least 2 characters.') },
      ['delete key-1.png', 'delete key-2.png'],
      'Cheque template name must be at least 2 characters.',
    ],
    ['a failed second upload deletes the first', { upload2: new Error('Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded.') }, ['delete key-1.png'], 'Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded.'],
    ['a failure that is no error object says so plainly', { create: 'nope' }, ['delete key-1.png', 'delete key-2.png'], 'Failed to save template.'],
    ['a failed clean-up does not hide the reason', { create: new Error('bankId is required.'), delete: new Error('gone') }, ['delete key-1.png', 'delete key-2.png'], 'bankId is required.'],
    ['a failure after the save itself still cleans up', { saved: new Error('Network down') }, ['delete key-1.png', 'delete key-2.png'], 'Network down'],
  ])('%s', async (_, fail, deletes, message) => {
    const { ops, log } = operations(fail);
    expect(await runTemplateSave({ state: newTemplate(), banks }, ops)).toEqual({ saved: false, message });
    expect(log.filter((entry) => entry.startsWith('delete'))).toEqual(deletes);
  });
});

describe('saving an edit', () => {
  const stored: ChequeTemplate = {
    id: 'tpl-7',
    name: 'Harbour',
    bankId: 'bank-1',
    currency: 'AED',
    decimalPlaces: 2,
    imageUrl: 'http://127.0.0.1:3584/assets/corrected.png',
    imageKey: 'corrected.png',
    imageWidth: 560,
    imageHeight: 280,
    chequeWidthMm: 180,
    chequeHeightMm: 80,
    fontSize: 18,
    fields: [],
    originalImageUrl: 'http://127.0.0.1:3584/assets/original.jpg',
    originalImageKey: 'original.jpg',
    originalImageWidth: 4000,
    originalImageHeight: 3000,
  };
  const opened = () =>
    run(
      initialWizardState({ mode: 'edit', initialTemplate: editedTemplate(stored), safetyPasswordRequired: false }),
      { type: 'name-typed', name: 'Harbour renamed' },
    );

  it('sends a renamed template with its stored image and keys and uploads nothing', async () => {
    const { ops, log, payloads } = operations();
    expect(await runTemplateSave({ state: opened(), banks, templateId: 'tpl-7' }, ops)).toEqual({ saved: true });
    expect(log).toEqual(['update tpl-7', 'saved']);
    expect(payloads[0]).toMatchObject({
      name: 'Harbour renamed',
      imageUrl: stored.imageUrl,
      imageKey: 'corrected.png',
      originalImageUrl: stored.originalImageUrl,
      originalImageKey: 'original.jpg',
      chequeWidthMm: 180,
      chequeHeightMm: 80,
      offsetLeftMm: 15,
      offsetTopMm: 108.5,
    });
  });

  it('creates rather than updates without a template id', async () => {
    const { ops, log } = operations();
    await runTemplateSave({ state: opened(), banks }, ops);
    expect(log).toEqual(['create', 'saved']);
  });
});
