// The override editor's boxes may get smaller than the studio's: a user
// fitting a field into a tight spot of a printed form needs the room.

import { fieldFontSizePt, type TemplateField } from '@/engine';
import { minimumFieldHeight } from './alignFieldsRules';

const OVERRIDE_BOX_MIN_WIDTH_PX = 36;
const OVERRIDE_BOX_MIN_HEIGHT_PX = 20;

/** A line of the field's own text size (the default when it has none) plus a little air, at least 36 × 20 px. */
export function overrideMinimumBox(
  field: Pick<TemplateField, 'fontSize'>,
  defaultFontSize: number,
  scale: number,
): { width: number; height: number } {
  return {
    width: OVERRIDE_BOX_MIN_WIDTH_PX,
    height: minimumFieldHeight(fieldFontSizePt(field, defaultFontSize), scale, OVERRIDE_BOX_MIN_HEIGHT_PX),
  };
}
