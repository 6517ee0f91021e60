// The template wizard's state and every move the user makes in it, as a pure
// reducer: which steps are open, what a new corrected image from step 1
// replaces, what the test preview shows, and why a save is refused.

import { formatAmountInput, normaliseDecimalPlaces, parseAmount } from '@/engine/amounts';
import { splitAmountWords, splitPayee } from '@/engine/field-texts';
import type { TextMeasurer } from '@/engine/measure';
import type { TemplateField } from '@/engine/types';
import { findCurrency } from '@/engine/words';
import { derivedPrintGeometry, printGeometryError, type PrintGeometry } from './printGeometry';
import type { ImageMetadata, ProcessedChequeImage } from './processedChequeImage';
import { defaultTemplateFields, normaliseTemplateFields, studioSampleValues } from './templateFields';

export type WizardMode = 'create' | 'edit';

/** The uncorrected source of a template's image. */
export interface OriginalChequeImage {
  url: string;
  /** The picked file; null for an image already on the server. */
  file: File | null;
  width: number;
  height: number;
  dpiX: number | null;
  dpiY: number | null;
}

/** A stored template as the wizard edits it. */
export interface WizardInitialTemplate {
  id: string;
  name: string;
  bankId: string;
  currency: string;
  decimalPlaces: number;
  image: ProcessedChequeImage;
  imageKey: string | null;
  originalImage: OriginalChequeImage | null;
  originalImageKey: string | null;
  fontSize: number;
  fields: TemplateField[];
  printGeometry: PrintGeometry;
}

export interface WizardBank {
  id: string;
  name: string;
  logoUrl?: string | null;
}

/** What step 1 reports the user did, as opposed to what the editor did by itself on mount. */
export type StepOneChange = 'corner' | 'rotate' | 'reset' | 'file';

export interface WizardState {
  mode: WizardMode;
  name: string;
  /** Empty when no bank is chosen. */
  bankId: string;
  currency: string;
  decimalPlaces: number;
  processedImage: ProcessedChequeImage | null;
  imageKey: string | null;
  originalImage: OriginalChequeImage | null;
  originalImageKey: string | null;
  stepOneComplete: boolean;
  stepTwoComplete: boolean;
  fields: TemplateField[];
  fontSize: number;
  printGeometry: PrintGeometry;
  previewValues: Record<string, string>;
  saveError: string;
  saving: boolean;
  safetyPassword: string;
  safetyPasswordRequired: boolean;
  /**
   * An edited template keeps its stored corrected image: the editor's own
   * export on mount re-derives it from the original with the corners at the
   * full bounds, which is not what the user saved. Only after the user
   * changes something in step 1 do its exports count.
   */
  stepOneTouched: boolean;
  /** Typed (or stored) millimetres are the user's; a corner nudge must not overwrite them. */
  millimetresTyped: boolean;
}

export const DEFAULT_CURRENCY = 'AED';
export const DEFAULT_FONT_SIZE_PT = 18;
export const NO_BANK = '__no_bank__';

export const TEMPLATE_NAME_MESSAGE = 'Enter a template name.';
export const SAFETY_PASSWORD_MESSAGE = 'Enter the safety password.';
export const CHOOSE_BANK_MESSAGE = 'Choose a bank.';
export const SAVE_FAILED_MESSAGE = 'Failed to save template.';

/** The corrected image every template starts from before it has one: 560 × 238 px at 96 dpi. */
const STARTING_IMAGE: ProcessedChequeImage = { url: '', width: 560, height: 238 };

const isPositive = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value > 0;

function initialPrintGeometry(template: WizardInitialTemplate | undefined): PrintGeometry {
  const derived = derivedPrintGeometry(template?.image ?? STARTING_IMAGE);
  const stored = template?.printGeometry;
  return {
    chequeWidthMm: isPositive(stored?.chequeWidthMm) ? stored.chequeWidthMm : derived.chequeWidthMm,
    chequeHeightMm: isPositive(stored?.chequeHeightMm) ? stored.chequeHeightMm : derived.chequeHeightMm,
  };
}

export interface WizardStart {
  mode?: WizardMode;
  initialTemplate?: WizardInitialTemplate;
  initialBankId?: string;
  safetyPasswordRequired: boolean;
}

export function initialWizardState({ mode = 'create', initialTemplate, initialBankId, safetyPasswordRequired }: WizardStart): WizardState {
  const t = initialTemplate;
  const hasImage = Boolean(t?.image);
  return {
    mode,
    name: t?.name ?? '',
    bankId: t?.bankId ?? initialBankId ?? '',
    currency: t?.currency ?? DEFAULT_CURRENCY,
    decimalPlaces: t?.decimalPlaces ?? 2,
    processedImage: t?.image ?? null,
    imageKey: t?.imageKey ?? null,
    originalImage: t?.originalImage ?? null,
    originalImageKey: t?.originalImageKey ?? null,
    stepOneComplete: hasImage,
    stepTwoComplete: hasImage,
    fields: t ? normaliseTemplateFields(t.fields) : defaultTemplateFields(),
    fontSize: t?.fontSize ?? DEFAULT_FONT_SIZE_PT,
    printGeometry: initialPrintGeometry(t),
    previewValues: studioSampleValues(),
    saveError: '',
    saving: false,
    safetyPassword: '',
    safetyPasswordRequired,
    stepOneTouched: mode !== 'edit',
    millimetresTyped: mode === 'edit',
  };
}

export type WizardAction =
  | { type: 'preview-changed'; image: ProcessedChequeImage }
  | { type: 'step-one-changed'; change: StepOneChange }
  | { type: 'print-geometry-typed'; geometry: PrintGeometry }
  | { type: 'continue-step'; step: 1 | 2 }
  | { type: 'edit-step'; step: 1 | 2 }
  | { type: 'fields-changed'; fields: TemplateField[] }
  | { type: 'font-size-changed'; fontSize: number }
  | { type: 'name-typed'; name: string }
  | { type: 'password-typed'; password: string }
  | { type: 'bank-chosen'; value: string }
  | { type: 'currency-chosen'; currency: string }
  | { type: 'decimal-places-chosen'; decimalPlaces: number }
  | { type: 'preview-value-typed'; key: string; value: string }
  | { type: 'save-started' }
  | { type: 'save-refused'; message: string }
  | { type: 'save-failed'; message: string }
  | { type: 'save-ended' };

/** A server address: anything but an empty text or an object URL of this page. */
export function isServerAddress(url: string | null | undefined): url is string {
  return typeof url === 'string' && url !== '' && !url.startsWith('blob:');
}

const SAME_IMAGE_KEYS = [
  'url',
  'width',
  'height',
  'dpiX',
  'dpiY',
  'originalUrl',
  'originalWidth',
  'originalHeight',
  'originalDpiX',
  'originalDpiY',
] as const;

function sameProcessedImage(a: ProcessedChequeImage | null, b: ProcessedChequeImage): boolean {
  return a !== null && SAME_IMAGE_KEYS.every((key) => (a[key] ?? null) === (b[key] ?? null));
}

function sameOriginal(a: OriginalChequeImage | null, b: OriginalChequeImage): boolean {
  return a !== null && a.url === b.url && a.width === b.width && a.height === b.height && a.dpiX === b.dpiX && a.dpiY === b.dpiY;
}

/** The original image a corrected image came from, or null when its source is not fully known. */
function originalOf(image: ProcessedChequeImage): OriginalChequeImage | null {
  const url = image.originalUrl;
  if (isServerAddress(url)) {
    return {
      url,
      file: null,
      width: image.originalWidth ?? image.width,
      height: image.originalHeight ?? image.height,
      dpiX: image.originalDpiX ?? null,
      dpiY: image.originalDpiY ?? null,
    };
  }
  if (!url || !image.originalWidth || !image.originalHeight) return null;
  return {
    url,
    file: image.originalFile ?? null,
    width: image.originalWidth,
    height: image.originalHeight,
    dpiX: image.originalDpiX ?? null,
    dpiY: image.originalDpiY ?? null,
  };
}

function acceptPreview(state: WizardState, image: ProcessedChequeImage): WizardState {
  if (!state.stepOneTouched) return state;
  const deriveSize = !state.millimetresTyped && (state.mode === 'create' || !state.stepOneComplete);
  const candidate = originalOf(image);
  const keepOriginal = candidate !== null && sameOriginal(state.originalImage, candidate);
  return {
    ...state,
    processedImage: sameProcessedImage(state.processedImage, image) ? state.processedImage : image,
    // The template's image is now the new, not yet uploaded file.
    imageKey: null,
    printGeometry: deriveSize ? derivedPrintGeometry(image) : state.printGeometry,
    originalImage: keepOriginal ? state.originalImage : candidate,
    // The same stored original keeps its key; a new one has none until it is uploaded.
    originalImageKey: keepOriginal ? state.originalImageKey : null,
  };
}

export function wizardReducer(state: WizardState, action: WizardAction): WizardState {
  switch (action.type) {
    case 'preview-changed':
      return acceptPreview(state, action.image);
    case 'step-one-changed':
      return {
        ...state,
        stepOneTouched: true,
        millimetresTyped: action.change === 'file' ? false : state.millimetresTyped,
      };
    case 'print-geometry-typed':
      return { ...state, printGeometry: action.geometry, millimetresTyped: true };
    case 'continue-step':
      if (action.step === 1) return state.processedImage ? { ...state, stepOneComplete: true } : state;
      return { ...state, stepTwoComplete: true };
    case 'edit-step':
      return action.step === 1
        ? { ...state, stepOneComplete: false, stepTwoComplete: false }
        : { ...state, stepTwoComplete: false };
    case 'fields-changed':
      return { ...state, fields: action.fields };
    case 'font-size-changed':
      return { ...state, fontSize: action.fontSize };
    case 'name-typed':
      return { ...state, name: action.name, saveError: '' };
    case 'password-typed':
      return { ...state, safetyPassword: action.password, saveError: '' };
    case 'bank-chosen':
      return { ...state, bankId: action.value === NO_BANK ? '' : action.value };
    case 'currency-chosen':
      return { ...state, currency: action.currency };
    case 'decimal-places-chosen':
      return { ...state, decimalPlaces: action.decimalPlaces };
    case 'preview-value-typed': {
      const value = action.key === 'amount_numbers' ? formatAmountInput(action.value, state.decimalPlaces) : action.value;
      return { ...state, previewValues: { ...state.previewValues, [action.key]: value } };
    }
    case 'save-started':
      return { ...state, saving: true, saveError: '' };
    case 'save-refused':
      return { ...state, saveError: action.message };
    case 'save-failed':
      return {
        ...state,
        saveError: action.message,
        safetyPasswordRequired: state.safetyPasswordRequired || mentionsSafetyPassword(action.message),
      };
    case 'save-ended':
      return { ...state, saving: false };
  }
}

export function mentionsSafetyPassword(message: string): boolean {
  return /safety password/i.test(message);
}

export interface WizardSteps {
  showAlign: boolean;
  showSave: boolean;
}

export function wizardSteps(state: WizardState): WizardSteps {
  const showAlign = state.processedImage !== null && state.stepOneComplete;
  return { showAlign, showSave: showAlign && state.stepTwoComplete };
}

/** The banks the select offers: a chosen bank missing from the list is offered under its id. */
export function availableBanks(banks: readonly WizardBank[], bankId: string): WizardBank[] {
  const listed = banks.map(({ id, name, logoUrl }) => ({ id, name, logoUrl }));
  if (bankId !== '' && !listed.some((bank) => bank.id === bankId)) listed.push({ id: bankId, name: bankId, logoUrl: null });
  return listed;
}

/** Step 1 reloads the uncorrected source from the server whenever it can. */
export function stepOneImageUrl(state: WizardState, initialTemplate: WizardInitialTemplate | undefined): string | undefined {
  const server = [state.originalImage?.url, state.processedImage?.originalUrl, initialTemplate?.originalImage?.url].find(
    isServerAddress,
  );
  return server ?? state.processedImage?.url ?? initialTemplate?.image.url;
}

export function stepOneImageMetadata(state: WizardState): ImageMetadata | null {
  const image = state.processedImage;
  if (!image) return null;
  return {
    width: image.originalWidth ?? null,
    height: image.originalHeight ?? null,
    dpiX: image.originalDpiX ?? null,
    dpiY: image.originalDpiY ?? null,
  };
}

/** Pixels of the image the preview texts are split against. */
export function splittingWidth(state: WizardState, initialTemplate: WizardInitialTemplate | undefined): number {
  return state.processedImage?.width ?? initialTemplate?.image.width ?? 560;
}

export interface PreviewInput {
  values: Record<string, string>;
  fields: readonly TemplateField[];
  fontSize: number;
  currency: string;
  decimalPlaces: number;
  width: number;
  measureText?: TextMeasurer;
}

/**
 * The texts the previews draw: the sample payee over its two lines and the
 * sample amount in words over the two word lines, split as a cheque of the
 * template splits them (each line measured at the size it prints at); the
 * rest as typed.
 */
export function resolvePreviewValues({ values, fields, fontSize, currency, decimalPlaces, width, measureText }: PreviewInput): Record<string, string> {
  const resolved = { ...values };
  const payee = splitPayee(values.payee ?? '', fields, width, fontSize, { measureText });
  resolved.payee = payee.line1;
  resolved.payee_line_2 = payee.line2;
  const decimals = normaliseDecimalPlaces(decimalPlaces);
  const amount = parseAmount(values.amount_numbers ?? '', decimals);
  if (amount) {
    const words = splitAmountWords(amount, findCurrency(currency), fields, width, fontSize, {
      measureText,
      decimalPlaces: decimals,
    });
    resolved.amount_words_line_1 = words.line1;
    resolved.amount_words_line_2 = words.line2;
  }
  return resolved;
}

export interface SaveRefusal {
  message: string;
  /** The input that takes the focus, when the message belongs to one. */
  focusId?: string;
}

export interface SaveContext {
  /** The private host refuses a template without a bank; the cloud service takes one. */
  privateDeployment: boolean;
}

/** Why the save button does nothing but show a message; null when the save may start. */
export function saveRefusal(state: WizardState, context: SaveContext): SaveRefusal | null {
  if (state.name.trim() === '') return { message: TEMPLATE_NAME_MESSAGE, focusId: 'template-name' };
  if (state.safetyPasswordRequired && state.safetyPassword.trim() === '') {
    return { message: SAFETY_PASSWORD_MESSAGE, focusId: 'safety-password' };
  }
  if (context.privateDeployment && state.bankId === '') return { message: CHOOSE_BANK_MESSAGE, focusId: 'template-bank' };
  const sizeError = printGeometryError(state.printGeometry);
  if (sizeError) return { message: sizeError };
  return null;
}

export type SaveErrorPlace = 'name' | 'password' | 'general';

export function saveErrorPlace(message: string): SaveErrorPlace {
  if (message === TEMPLATE_NAME_MESSAGE) return 'name';
  if (mentionsSafetyPassword(message)) return 'password';
  return 'general';
}
