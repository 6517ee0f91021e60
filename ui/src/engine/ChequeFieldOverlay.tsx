import { useMemo, type CSSProperties } from 'react';
import { CHEQUE_TEXT_COLOUR, CROSSING_BAR_COLOUR, planChequeFields, type PlannedField } from './field-plan';
import type { ChequeTemplate, JobCheque, PrintableFieldVisibility } from './types';
import { CHEQUE_FONT_FAMILY, CHEQUE_FONT_WEIGHT } from './units';

export interface ChequeFieldOverlayProps {
  template: ChequeTemplate;
  cheque: JobCheque;
  showChequeImage: boolean;
  printableFieldVisibility?: PrintableFieldVisibility | null;
}

function barStyle(top: number, left: number, width: number, height: number): CSSProperties {
  return { position: 'absolute', top, left, width, height, background: CROSSING_BAR_COLOUR };
}

function FieldBox({ planned }: { planned: PlannedField }) {
  const { box, textBox, bars } = planned;
  const place: CSSProperties = { position: 'absolute', left: box.left, top: box.top, width: box.width, height: box.height };
  return (
    <>
      {bars ? (
        // A bar that moved out to clear the text's ink lies beyond the box.
        <div data-crossing-bars="" style={{ ...place, pointerEvents: 'none' }}>
          <div data-crossing-bar="top" style={barStyle(bars.top, bars.left, bars.width, bars.thickness)} />
          <div data-crossing-bar="bottom" style={barStyle(bars.bottomTop, bars.left, bars.width, bars.thickness)} />
        </div>
      ) : null}
      {/* The box does not clip: the print draws every glyph whole, descenders
          below a tight box and a text still too wide after shrinking past its
          edge, so the screen shows the same ink. Only the cheque's edge cuts,
          as the printed picture ends there. */}
      <div data-field-key={planned.key} style={place}>
        <span
          data-field-text=""
          style={{
            position: 'absolute',
            left: textBox.x,
            top: textBox.y,
            width: textBox.width,
            fontFamily: `"${CHEQUE_FONT_FAMILY}"`,
            fontWeight: CHEQUE_FONT_WEIGHT,
            fontSize: planned.drawnFontSizePx,
            lineHeight: `${planned.drawnFontSizePx}px`,
            color: CHEQUE_TEXT_COLOUR,
            whiteSpace: 'pre',
            display: 'block',
          }}
        >
          {planned.text}
        </span>
      </div>
    </>
  );
}

/** One cheque's fields over an element of the image's pixel size, for the screen and the print fallback. */
export function ChequeFieldOverlay({ template, cheque, showChequeImage, printableFieldVisibility }: ChequeFieldOverlayProps) {
  const plan = useMemo(
    () => planChequeFields(template, cheque, printableFieldVisibility),
    [template, cheque, printableFieldVisibility],
  );
  return (
    <div
      data-slot="cheque-field-overlay"
      style={{ position: 'relative', width: template.imageWidth, height: template.imageHeight }}
    >
      {showChequeImage && template.imageUrl ? (
        <img
          src={template.imageUrl}
          alt={template.name}
          draggable={false}
          style={{ position: 'absolute', left: 0, top: 0, width: '100%', height: '100%' }}
        />
      ) : null}
      {plan.map((planned, index) => (
        <FieldBox key={`${planned.key}-${index}`} planned={planned} />
      ))}
    </div>
  );
}
