import type {
  ChequeGeometry,
  ChequeTemplate,
  FieldTextBox,
  PrintAlignment,
  PrintLayout,
  PrintPreferences,
  TemplateField,
} from './types';
import {
  DEFAULT_PAGE_HEIGHT_MM,
  DEFAULT_PAGE_WIDTH_MM,
  isFiniteNumber,
  isPositiveNumber,
  pixelsToMillimetres,
  pointsToPixels,
  roundTo2,
} from './units';

type GeometryInput = Pick<
  ChequeTemplate,
  | 'imageWidth'
  | 'imageHeight'
  | 'chequeWidthMm'
  | 'chequeHeightMm'
  | 'pageWidthMm'
  | 'pageHeightMm'
  | 'offsetLeftMm'
  | 'offsetTopMm'
>;

/** Where the template's cheque lies on its sheet, from the template alone. */
export function computeChequeGeometry(template: GeometryInput): ChequeGeometry {
  // An image without a stated physical size is taken at 96 pixels per inch.
  const chequeWidthMm = isPositiveNumber(template.chequeWidthMm)
    ? template.chequeWidthMm
    : pixelsToMillimetres(finiteOrZero(template.imageWidth));
  const chequeHeightMm = isPositiveNumber(template.chequeHeightMm)
    ? template.chequeHeightMm
    : pixelsToMillimetres(finiteOrZero(template.imageHeight));
  const pageWidthMm = isPositiveNumber(template.pageWidthMm) ? template.pageWidthMm : DEFAULT_PAGE_WIDTH_MM;
  const pageHeightMm = isPositiveNumber(template.pageHeightMm)
    ? template.pageHeightMm
    : DEFAULT_PAGE_HEIGHT_MM;
  // Zero and negative offsets are the user's own placement, kept as they are.
  const offsetLeftMm = isFiniteNumber(template.offsetLeftMm)
    ? template.offsetLeftMm
    : roundTo2(Math.max(0, (pageWidthMm - chequeWidthMm) / 2));
  const offsetTopMm = isFiniteNumber(template.offsetTopMm)
    ? template.offsetTopMm
    : roundTo2(Math.max(0, (pageHeightMm - chequeHeightMm) / 2));
  return { chequeWidthMm, chequeHeightMm, pageWidthMm, pageHeightMm, offsetLeftMm, offsetTopMm };
}

/**
 * The layout of one printed page. Without preferences the template's own
 * offsets place the cheque unturned; with them the alignment places the
 * (possibly turned) cheque box and the template's offsets are ignored.
 */
export function computePrintLayout(
  template: GeometryInput,
  preferences: PrintPreferences | null | undefined,
): PrintLayout {
  const geometry = computeChequeGeometry(template);
  const contentWidthMm = geometry.chequeWidthMm;
  const contentHeightMm = geometry.chequeHeightMm;
  if (!preferences) {
    return { ...geometry, contentWidthMm, contentHeightMm, rotationDeg: 0, flipHorizontal: false, flipVertical: false };
  }
  const portrait = preferences.orientation === 'portrait';
  const boxWidthMm = portrait ? contentHeightMm : contentWidthMm;
  const boxHeightMm = portrait ? contentWidthMm : contentHeightMm;
  return {
    chequeWidthMm: boxWidthMm,
    chequeHeightMm: boxHeightMm,
    pageWidthMm: geometry.pageWidthMm,
    pageHeightMm: geometry.pageHeightMm,
    offsetLeftMm: alignmentOffset(preferences.alignment, 'horizontal', geometry.pageWidthMm, boxWidthMm),
    offsetTopMm: alignmentOffset(preferences.alignment, 'vertical', geometry.pageHeightMm, boxHeightMm),
    contentWidthMm,
    contentHeightMm,
    rotationDeg: portrait ? 90 : 0,
    flipHorizontal: preferences.flipHorizontal === true,
    flipVertical: preferences.flipVertical === true,
  };
}

/** Offset of the box on one axis; there is no vertical centring. */
export function alignmentOffset(
  alignment: PrintAlignment | string,
  axis: 'horizontal' | 'vertical',
  pageLengthMm: number,
  boxLengthMm: number,
): number {
  const room = Math.max(0, pageLengthMm - boxLengthMm);
  if (axis === 'horizontal') {
    if (alignment.endsWith('left')) return 0;
    if (alignment.endsWith('center')) return roundTo2(room / 2);
    return roundTo2(room);
  }
  return alignment.startsWith('top') ? 0 : roundTo2(room);
}

/**
 * The box inside a field in which its text is drawn. Sizes are pixels at
 * `scale` (the field box's own size is already at that scale).
 */
export function fieldTextBox(
  fontSizePt: number,
  fieldHeight: number,
  fieldWidth: number,
  scale: number,
): FieldTextBox {
  const fontSize = pointsToPixels(fontSizePt) * scale;
  // A 10-pixel inner margin each side; the text is centred and raised one
  // pixel, but never closer than 6 pixels to the box's top.
  const x = 10 * scale;
  const y = Math.max((fieldHeight - fontSize) / 2 - 1 * scale, 6 * scale);
  const width = Math.max(1, fieldWidth - 2 * x);
  return { fontSize, x, y, width };
}

/** The field's own size when it has one, otherwise the template's. */
export function fieldFontSizePt(field: Pick<TemplateField, 'fontSize'> | undefined, templateFontSizePt: number): number {
  const own = field?.fontSize;
  return typeof own === 'number' && Number.isFinite(own) ? own : templateFontSizePt;
}

function finiteOrZero(value: unknown): number {
  return isFiniteNumber(value) ? value : 0;
}
