// Records the engine reads. They arrive as JSON from a back end or from old
// stored jobs, so every number that the layout depends on may be absent and
// is checked where it is used.

/** The eight printable keys, in the order every template lists them. */
export const FIELD_KEYS = [
  'payee',
  'payee_line_2',
  'amount_words_line_1',
  'amount_words_line_2',
  'amount_numbers',
  'date',
  'crossing',
  'memo',
] as const;

export type FieldKey = (typeof FIELD_KEYS)[number];

export type CaseMode = 'upper' | 'lower' | 'capitalize';

export type DateFormat = 'dd/mm/yyyy' | 'mm/dd/yyyy' | 'yyyy-mm-dd' | 'dd-mm-yyyy';

export interface TemplateField {
  /** One of `FIELD_KEYS`; other keys are kept but print nothing. */
  key: FieldKey | (string & {});
  label: string;
  /** Box as fractions 0–1 of the cheque image. */
  x: number;
  y: number;
  width: number;
  height: number;
  visible: boolean;
  /** Points; the template's `fontSize` when absent. */
  fontSize?: number | null;
  caseMode?: CaseMode | (string & {}) | null;
  dateFormat?: DateFormat | (string & {}) | null;
}

export interface ChequeTemplate {
  id: string;
  templateId?: string;
  name: string;
  bankId?: string;
  bankLabel?: string | null;
  currency?: string;
  decimalPlaces?: number;
  imageUrl?: string;
  imageKey?: string | null;
  /** Pixels of the corrected cheque image; field boxes are fractions of these. */
  imageWidth: number;
  imageHeight: number;
  chequeWidthMm?: number | null;
  chequeHeightMm?: number | null;
  pageWidthMm?: number | null;
  pageHeightMm?: number | null;
  offsetLeftMm?: number | null;
  offsetTopMm?: number | null;
  /** Points: the default text size of the fields. */
  fontSize: number;
  fields: TemplateField[];
  originalImageUrl?: string | null;
  originalImageKey?: string | null;
  originalImageWidth?: number | null;
  originalImageHeight?: number | null;
  originalImageDpiX?: number | null;
  originalImageDpiY?: number | null;
  source?: string;
  sortOrder?: number;
  createdAt?: string;
  updatedAt?: string;
}

export interface TemplateOverride {
  templateId: string;
  fontSize: number;
  fields: TemplateField[];
  createdAt?: string;
  updatedAt?: string;
}

/** One cheque of a series as the job page shows, prints and saves it. */
export interface JobCheque {
  id: string;
  number: number;
  /** "DD/MM/YYYY". */
  date: string;
  /** Formatted amount text. */
  amount: string;
  amountWordsLine1: string;
  amountWordsLine2: string;
  payee: string;
  crossing: string;
  memo: string;
}

/** A cheque's print switches: only the value false switches a field off. */
export type PrintableFieldVisibility = Partial<Record<string, boolean>>;

export type PrintOrientation = 'portrait' | 'landscape';

export type PrintAlignment =
  | 'top-left'
  | 'top-center'
  | 'top-right'
  | 'bottom-left'
  | 'bottom-center'
  | 'bottom-right';

export interface PrintPreferences {
  orientation: PrintOrientation;
  alignment: PrintAlignment;
  flipHorizontal: boolean;
  flipVertical: boolean;
}

export interface ChequeGeometry {
  chequeWidthMm: number;
  chequeHeightMm: number;
  pageWidthMm: number;
  pageHeightMm: number;
  offsetLeftMm: number;
  offsetTopMm: number;
}

export interface PrintLayout extends ChequeGeometry {
  /** The cheque's own, unrotated size; `chequeWidthMm`/`chequeHeightMm` are the box on the sheet. */
  contentWidthMm: number;
  contentHeightMm: number;
  rotationDeg: 0 | 90;
  flipHorizontal: boolean;
  flipVertical: boolean;
}

export interface FieldTextBox {
  /** Pixels at the given scale. */
  fontSize: number;
  x: number;
  y: number;
  width: number;
}

export interface LineSplit {
  line1: string;
  line2: string;
}
