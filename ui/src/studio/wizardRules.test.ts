import { describe, expect, it } from 'vitest';
import { generateChequeSeries } from '@/engine/series';
import { tenPerChar } from '@/engine/test-fixtures';
import type { ChequeTemplate } from '@/engine/types';
import { editedTemplate } from './editedTemplate';
import type { ProcessedChequeImage } from './processedChequeImage';
import { defaultTemplateFields } from './templateFields';
import {
  CHOOSE_BANK_MESSAGE,
  NO_BANK,
  SAFETY_PASSWORD_MESSAGE,
  TEMPLATE_NAME_MESSAGE,
  availableBanks,
  initialWizardState,
  resolvePreviewValues,
  saveErrorPlace,
  saveRefusal,
  splittingWidth,
  stepOneImageMetadata,
  stepOneImageUrl,
  wizardReducer,
  wizardSteps,
  type WizardAction,
  type WizardState,
} from './wizardRules';

const SIZE_MESSAGE = 'Enter the cheque width and height in millimetres.';
const sourceFile = new File([new Uint8Array([0x89, 0x50])], 'cheque.png', { type: 'image/png' });

/** An export of the image editor after a picked 4000 × 3000 photo whose cheque spans 2000 × 1000 px. */
function exported(overrides: Partial<ProcessedChequeImage> = {}): ProcessedChequeImage {
  return {
    url: 'blob:corrected-1',
    file: new File([new Uint8Array([1])], 'processed-cheque-preview.png', { type: 'image/png' }),
    width: 560,
    height: 280,
    originalUrl: 'blob:source',
    originalFile: sourceFile,
    originalWidth: 4000,
    originalHeight: 3000,
    originalDpiX: null,
    originalDpiY: null,
    chequeRegion: { widthPx: 2000, heightPx: 1000, dpiX: null, dpiY: null },
    ...overrides,
  };
}

const storedTemplate: ChequeTemplate = {
  id: 'tpl-7',
  name: 'Harbour current account',
  bankId: 'bank-1',
  currency: 'USD',
  decimalPlaces: 3,
  imageUrl: 'http://127.0.0.1:3584/assets/corrected.png',
  imageKey: 'corrected.png',
  imageWidth: 560,
  imageHeight: 250,
  chequeWidthMm: 180,
  chequeHeightMm: 80,
  fontSize: 14,
  fields: [{ key: 'date', label: 'x', x: 0.7, y: 0.1, width: 0.2, height: 0.1, visible: true }],
  originalImageUrl: 'http://127.0.0.1:3584/assets/original.jpg',
  originalImageKey: 'original.jpg',
  originalImageWidth: 3000,
  originalImageHeight: 1400,
  originalImageDpiX: 300,
  originalImageDpiY: 300,
};

const create = () => initialWizardState({ safetyPasswordRequired: false, initialBankId: 'bank-1' });
const edit = () =>
  initialWizardState({ mode: 'edit', initialTemplate: editedTemplate(storedTemplate), initialBankId: 'bank-1', safetyPasswordRequired: true });
const run = (state: WizardState, ...actions: WizardAction[]) => actions.reduce(wizardReducer, state);

describe('the wizard’s starting state', () => {
  it('starts a new template at step 1 with the defaults', () => {
    const state = create();
    expect(state).toMatchObject({
      name: '',
      bankId: 'bank-1',
      currency: 'AED',
      decimalPlaces: 2,
      processedImage: null,
      imageKey: null,
      stepOneComplete: false,
      stepTwoComplete: false,
      fontSize: 18,
      printGeometry: { chequeWidthMm: 148.17, chequeHeightMm: 62.97 },
      previewValues: { payee: 'Payee Name', amount_numbers: '555,555.55', date: '24/04/2026' },
      saving: false,
      safetyPasswordRequired: false,
    });
    expect(state.fields).toEqual(defaultTemplateFields());
    expect(wizardSteps(state)).toEqual({ showAlign: false, showSave: false });
    expect(initialWizardState({ safetyPasswordRequired: false }).bankId).toBe('');
  });

  it('opens an edit with steps 1 and 2 collapsed, the stored image, keys and millimetres', () => {
    const state = edit();
    expect(state).toMatchObject({
      name: 'Harbour current account',
      currency: 'USD',
      decimalPlaces: 3,
      fontSize: 14,
      imageKey: 'corrected.png',
      originalImageKey: 'original.jpg',
      processedImage: { url: storedTemplate.imageUrl, width: 560, height: 250, originalUrl: storedTemplate.originalImageUrl },
      originalImage: { url: storedTemplate.originalImageUrl, file: null, width: 3000, height: 1400, dpiX: 300, dpiY: 300 },
      printGeometry: { chequeWidthMm: 180, chequeHeightMm: 80 },
      stepOneComplete: true,
      stepTwoComplete: true,
      safetyPasswordRequired: true,
    });
    expect(state.fields.map((field) => [field.key, field.visible])).toEqual([
      ['payee', false],
      ['payee_line_2', false],
      ['amount_words_line_1', false],
      ['amount_words_line_2', false],
      ['amount_numbers', false],
      ['date', true],
      ['crossing', false],
      ['memo', false],
    ]);
    expect(wizardSteps(state)).toEqual({ showAlign: true, showSave: true });
  });

  it('reads a stored template without an original or sizes from its image alone', () => {
    const bare = editedTemplate({ ...storedTemplate, originalImageUrl: null, originalImageWidth: null, originalImageHeight: null, originalImageDpiX: undefined, chequeWidthMm: null, chequeHeightMm: 0 });
    expect(bare.originalImage).toEqual({ url: storedTemplate.imageUrl, file: null, width: 560, height: 250, dpiX: null, dpiY: 300 });
    expect(bare.image).toMatchObject({ originalUrl: storedTemplate.imageUrl, originalWidth: 560, originalHeight: 250 });
    const state = initialWizardState({ mode: 'edit', initialTemplate: bare, safetyPasswordRequired: false });
    // 560 px at 96 dpi and 250 px at 300 dpi.
    expect(state.printGeometry).toEqual({ chequeWidthMm: 148.17, chequeHeightMm: 21.17 });
  });
});

describe('the steps', () => {
  it.each<[string, WizardAction[], { one: boolean; two: boolean; align: boolean; save: boolean }]>([
    ['Continue of step 1 without an image', [{ type: 'continue-step', step: 1 }], { one: false, two: false, align: false, save: false }],
    ['an image and Continue', [{ type: 'preview-changed', image: exported() }, { type: 'continue-step', step: 1 }], { one: true, two: false, align: true, save: false }],
    [
      'both Continues',
      [{ type: 'preview-changed', image: exported() }, { type: 'continue-step', step: 1 }, { type: 'continue-step', step: 2 }],
      { one: true, two: true, align: true, save: true },
    ],
    [
      'Edit of step 2',
      [{ type: 'preview-changed', image: exported() }, { type: 'continue-step', step: 1 }, { type: 'continue-step', step: 2 }, { type: 'edit-step', step: 2 }],
      { one: true, two: false, align: true, save: false },
    ],
    [
      'Edit of step 1 reopens both',
      [{ type: 'preview-changed', image: exported() }, { type: 'continue-step', step: 1 }, { type: 'continue-step', step: 2 }, { type: 'edit-step', step: 1 }],
      { one: false, two: false, align: false, save: false },
    ],
  ])('%s', (_, actions, expected) => {
    const state = run(create(), ...actions);
    const steps = wizardSteps(state);
    expect({ one: state.stepOneComplete, two: state.stepTwoComplete, align: steps.showAlign, save: steps.showSave }).toEqual(expected);
  });
});

describe('a new corrected image from step 1', () => {
  it('becomes the template image with its size derived from the cheque region and the picked original', () => {
    const image = exported();
    const state = run(create(), { type: 'preview-changed', image });
    expect(state.processedImage).toBe(image);
    expect(state.imageKey).toBeNull();
    expect(state.printGeometry).toEqual({ chequeWidthMm: 529.17, chequeHeightMm: 264.58 });
    expect(state.originalImage).toEqual({ url: 'blob:source', file: sourceFile, width: 4000, height: 3000, dpiX: null, dpiY: null });
    expect(state.originalImageKey).toBeNull();
  });

  it('keeps the held records when an export repeats them', () => {
    const first = run(create(), { type: 'preview-changed', image: exported() });
    const again = run(first, { type: 'preview-changed', image: exported({ file: null, chequeRegion: null }) });
    expect(again.processedImage).toBe(first.processedImage);
    expect(again.originalImage).toBe(first.originalImage);
  });

  it.each<[string, Partial<ProcessedChequeImage>, unknown]>([
    [
      'a server source takes the corrected size where it lacks its own',
      { originalUrl: 'http://127.0.0.1:3584/assets/a.png', originalFile: null, originalWidth: null, originalHeight: 900, originalDpiX: 200 },
      { url: 'http://127.0.0.1:3584/assets/a.png', file: null, width: 560, height: 900, dpiX: 200, dpiY: null },
    ],
    ['a picked source without its size is no original', { originalWidth: null }, null],
    ['a source without an address is no original', { originalUrl: null }, null],
  ])('original image: %s', (_, overrides, expected) => {
    expect(run(create(), { type: 'preview-changed', image: exported(overrides) }).originalImage).toEqual(expected);
  });

  it('does not overwrite typed millimetres on a corner nudge, but re-derives after a new file', () => {
    const typed = { chequeWidthMm: 203.2, chequeHeightMm: 84.67 };
    let state = run(create(), { type: 'preview-changed', image: exported() }, { type: 'print-geometry-typed', geometry: typed });
    state = run(state, { type: 'step-one-changed', change: 'corner' }, { type: 'preview-changed', image: exported({ url: 'blob:corrected-2' }) });
    expect(state.printGeometry).toEqual(typed);
    expect(state.processedImage?.url).toBe('blob:corrected-2');
    state = run(state, { type: 'step-one-changed', change: 'file' }, { type: 'preview-changed', image: exported({ url: 'blob:corrected-3' }) });
    expect(state.printGeometry).toEqual({ chequeWidthMm: 529.17, chequeHeightMm: 264.58 });
  });

  it('is ignored in an edit until the user changes something in step 1', () => {
    const opened = edit();
    expect(run(opened, { type: 'preview-changed', image: exported({ originalUrl: storedTemplate.originalImageUrl }) })).toBe(opened);
  });

  it('after a corner move in an edit replaces the image but keeps the stored original, its key and the millimetres', () => {
    const state = run(
      edit(),
      { type: 'edit-step', step: 1 },
      { type: 'step-one-changed', change: 'corner' },
      {
        type: 'preview-changed',
        image: exported({ originalUrl: storedTemplate.originalImageUrl, originalFile: null, originalWidth: 3000, originalHeight: 1400, originalDpiX: 300, originalDpiY: 300 }),
      },
    );
    expect(state.processedImage?.url).toBe('blob:corrected-1');
    expect(state.imageKey).toBeNull();
    expect(state.originalImageKey).toBe('original.jpg');
    expect(state.originalImage?.url).toBe(storedTemplate.originalImageUrl);
    expect(state.printGeometry).toEqual({ chequeWidthMm: 180, chequeHeightMm: 80 });
  });

  it('after a new file in an edit replaces the original, drops its key and re-derives the size while step 1 is open', () => {
    const state = run(edit(), { type: 'edit-step', step: 1 }, { type: 'step-one-changed', change: 'file' }, { type: 'preview-changed', image: exported() });
    expect(state.originalImage?.file).toBe(sourceFile);
    expect(state.originalImageKey).toBeNull();
    expect(state.printGeometry).toEqual({ chequeWidthMm: 529.17, chequeHeightMm: 264.58 });
    const collapsed = run(edit(), { type: 'step-one-changed', change: 'file' }, { type: 'preview-changed', image: exported() });
    expect(collapsed.printGeometry).toEqual({ chequeWidthMm: 180, chequeHeightMm: 80 });
  });
});

describe('what the steps are handed', () => {
  const initial = editedTemplate(storedTemplate);

  it.each<[string, WizardState, string | undefined]>([
    ['the held original’s server address', edit(), storedTemplate.originalImageUrl!],
    ['the corrected image of a new picked file', run(create(), { type: 'preview-changed', image: exported() }), 'blob:corrected-1'],
    ['nothing before any image', create(), undefined],
  ])('step 1 reloads %s', (_, state, expected) => {
    expect(stepOneImageUrl(state, state.mode === 'edit' ? initial : undefined)).toBe(expected);
  });

  it('step 1 falls back to the edited template’s original after a picked file', () => {
    const state = run(edit(), { type: 'step-one-changed', change: 'file' }, { type: 'preview-changed', image: exported() });
    expect(stepOneImageUrl(state, initial)).toBe(storedTemplate.originalImageUrl);
  });

  it('hands step 1 the source metadata and the previews the splitting width', () => {
    expect(stepOneImageMetadata(edit())).toEqual({ width: 3000, height: 1400, dpiX: 300, dpiY: 300 });
    expect(stepOneImageMetadata(create())).toBeNull();
    expect(splittingWidth(create(), undefined)).toBe(560);
    expect(splittingWidth(edit(), initial)).toBe(560);
    expect(splittingWidth(run(create(), { type: 'preview-changed', image: exported({ width: 600 }) }), undefined)).toBe(600);
  });

  it('offers a chosen bank missing from the list under its id, and the no-bank choice as no bank', () => {
    const banks = [{ id: 'bank-1', name: 'Harbour Bank', logoUrl: 'http://x/logo.png' }];
    expect(availableBanks(banks, 'bank-1')).toEqual(banks);
    expect(availableBanks(banks, 'bank-9')).toEqual([...banks, { id: 'bank-9', name: 'bank-9', logoUrl: null }]);
    expect(availableBanks([], '')).toEqual([]);
    expect(run(create(), { type: 'bank-chosen', value: NO_BANK }).bankId).toBe('');
    expect(run(create(), { type: 'bank-chosen', value: 'bank-2' }).bankId).toBe('bank-2');
  });
});

describe('the test preview', () => {
  const fields = defaultTemplateFields();
  const resolve = (values: Record<string, string>, overrides: Partial<Parameters<typeof resolvePreviewValues>[0]> = {}) =>
    resolvePreviewValues({ values, fields, fontSize: 18, currency: 'AED', decimalPlaces: 2, width: 560, measureText: tenPerChar, ...overrides });

  it.each([
    ['1234.5', 2, '1,234.5'],
    ['1234.5678', 3, '1,234.567'],
    ['abc', 2, ''],
  ])('re-formats a typed amount %s at %s places as %s', (typed, places, shown) => {
    const state = run(create(), { type: 'decimal-places-chosen', decimalPlaces: places }, { type: 'preview-value-typed', key: 'amount_numbers', value: typed });
    expect(state.previewValues.amount_numbers).toBe(shown);
    expect(run(create(), { type: 'preview-value-typed', key: 'memo', value: ' Rent  1234.5 ' }).previewValues.memo).toBe(' Rent  1234.5 ');
  });

  it('spells 1,234.5 AED over the two word lines', () => {
    const resolved = resolve({ amount_numbers: '1,234.5' });
    expect(`${resolved.amount_words_line_1} ${resolved.amount_words_line_2}`.trim()).toBe(
      'One Thousand Two Hundred Thirty Four Dirhams and Fifty Fils Only',
    );
    expect(resolved.amount_words_line_1).not.toBe('');
  });

  it('leaves the word lines empty for an amount of letters only and keeps other texts as typed', () => {
    const resolved = resolve({ amount_numbers: 'abc', date: '24/04/2026', memo: 'Invoice 1024' });
    expect(resolved.amount_words_line_1).toBeUndefined();
    expect(resolved.amount_words_line_2).toBeUndefined();
    expect(resolved).toMatchObject({ date: '24/04/2026', memo: 'Invoice 1024', payee: '' , payee_line_2: '' });
  });

  it('splits the words as a cheque of the template does, each line at the size it prints at', () => {
    const own = fields.map((field) => (field.key === 'amount_words_line_1' ? { ...field, fontSize: 9 } : field));
    const halfEm = (text: string, px: number) => text.length * px * 0.5;
    for (const template of [own, fields]) {
      const resolved = resolve({ amount_numbers: '555,555.55' }, { fields: template, measureText: halfEm });
      const [printed] = generateChequeSeries(
        {
          template: { imageWidth: 560, fontSize: 18, fields: template },
          payee: '', crossing: 'no_crossing', memo: '', currencyCode: 'AED', decimalPlaces: 2,
          amountInput: '555,555.55', mode: 'repeat', frequency: '1m', chequeCount: 1, startDate: '24/04/2026',
        },
        { measureText: halfEm },
      );
      expect([resolved.amount_words_line_1, resolved.amount_words_line_2]).toEqual([printed!.amountWordsLine1, printed!.amountWordsLine2]);
    }
    // The smaller first line takes more of the words than at the template's size.
    const smaller = resolve({ amount_numbers: '555,555.55' }, { fields: own, measureText: halfEm });
    const same = resolve({ amount_numbers: '555,555.55' }, { measureText: halfEm });
    expect(smaller.amount_words_line_1!.length).toBeGreaterThan(same.amount_words_line_1!.length);
  });

  it('moves the payee into the second line’s box when the first line is hidden', () => {
    const hidden = fields.map((field) =>
      field.key === 'payee' ? { ...field, visible: false } : field.key === 'payee_line_2' ? { ...field, visible: true } : field,
    );
    expect(resolve({ payee: 'Harbour  Lettings' }, { fields: hidden })).toMatchObject({ payee: '', payee_line_2: 'Harbour Lettings' });
    expect(resolve({ payee: 'Harbour Lettings' })).toMatchObject({ payee: 'Harbour Lettings', payee_line_2: '' });
  });
});

describe('saving', () => {
  const ready = (overrides: Partial<WizardState> = {}): WizardState => ({
    ...run(create(), { type: 'preview-changed', image: exported() }, { type: 'name-typed', name: 'Harbour' }),
    ...overrides,
  });
  const cloud = { privateDeployment: false };
  const host = { privateDeployment: true };

  it.each<[string, Partial<WizardState>, typeof cloud, { message: string; focusId?: string } | null]>([
    ['a blank name', { name: '  ' }, cloud, { message: TEMPLATE_NAME_MESSAGE, focusId: 'template-name' }],
    ['a blank name before a missing password', { name: '', safetyPasswordRequired: true }, cloud, { message: TEMPLATE_NAME_MESSAGE, focusId: 'template-name' }],
    ['a required password of blanks', { safetyPasswordRequired: true, safetyPassword: '   ' }, cloud, { message: SAFETY_PASSWORD_MESSAGE, focusId: 'safety-password' }],
    ['no bank on the Private host', { bankId: '' }, host, { message: CHOOSE_BANK_MESSAGE, focusId: 'template-bank' }],
    ['no bank in the cloud', { bankId: '' }, cloud, null],
    ['a width of 0 mm', { printGeometry: { chequeWidthMm: 0, chequeHeightMm: 70 } }, cloud, { message: SIZE_MESSAGE }],
    ['a height that is no number', { printGeometry: { chequeWidthMm: 150, chequeHeightMm: Number.NaN } }, host, { message: SIZE_MESSAGE }],
    ['a negative height', { printGeometry: { chequeWidthMm: 150, chequeHeightMm: -5 } }, cloud, { message: SIZE_MESSAGE }],
    ['everything in place', { safetyPasswordRequired: true, safetyPassword: ' s3cret ' }, host, null],
  ])('refuses or allows %s', (_, overrides, context, expected) => {
    expect(saveRefusal(ready(overrides), context)).toEqual(expected);
  });

  it.each([
    [TEMPLATE_NAME_MESSAGE, 'name'],
    ['The safety password is incorrect.', 'password'],
    [SAFETY_PASSWORD_MESSAGE, 'password'],
    ['Wrong SAFETY PASSWORD', 'password'],
    ['Cheque template name must be at least 2 characters.', 'general'],
    [CHOOSE_BANK_MESSAGE, 'general'],
    ['bankId is required.', 'general'],
  ])('shows “%s” in the %s place', (message, place) => {
    expect(saveErrorPlace(message)).toBe(place);
  });

  it('asks for the password from then on when a failure mentions it; typing clears the message', () => {
    let state = run(ready(), { type: 'save-started' }, { type: 'save-failed', message: 'The safety password is incorrect.' }, { type: 'save-ended' });
    expect(state).toMatchObject({ saving: false, safetyPasswordRequired: true, saveError: 'The safety password is incorrect.' });
    state = run(state, { type: 'password-typed', password: 'x' });
    expect(state.saveError).toBe('');
    state = run(state, { type: 'save-failed', message: 'bankId is required.' }, { type: 'name-typed', name: 'Harbour 2' });
    expect(state).toMatchObject({ saveError: '', safetyPasswordRequired: true });
    expect(run(ready(), { type: 'save-failed', message: 'bankId is required.' }).safetyPasswordRequired).toBe(false);
  });
});
