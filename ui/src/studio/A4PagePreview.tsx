// The corrected cheque at its printed size on an A4 page, where and as the
// print will put it, with the field texts as they will print.

import { Fragment, useMemo, useState } from 'react';
import { Image as KonvaImage, Layer, Rect, Stage, Text } from 'react-konva';
import { measureTextWidth } from '@/engine/measure';
import { readStoredPrintPreferences } from '@/engine/print-preferences';
import type { TemplateField } from '@/engine/types';
import { A4_PREVIEW_UNMEASURED_WIDTH_PX, a4PreviewLayout, previewFieldDrawings } from './a4PagePreviewLayout';
import type { PrintGeometry } from './printGeometry';
import type { ProcessedChequeImage } from './processedChequeImage';
import { TEMPLATE_FONT_FAMILY } from './templateFields';
import { useChequeFontLoaded } from '@/engine/useChequeFontLoaded';
import { useMeasuredWidth } from './useMeasuredWidth';
import { useProxiedImage } from './useProxiedImage';

export const A4_PAGE_PREVIEW_STAGE_NAME = 'a4-page-preview';

export interface A4PagePreviewProps {
  image: ProcessedChequeImage;
  printGeometry: PrintGeometry;
  fields?: readonly TemplateField[];
  /** Points. */
  fontSize: number;
  previewValues?: Readonly<Record<string, string>>;
}

const NO_FIELDS: readonly TemplateField[] = [];
const NO_VALUES: Readonly<Record<string, string>> = {};

export function A4PagePreview({ image, printGeometry, fields = NO_FIELDS, fontSize, previewValues = NO_VALUES }: A4PagePreviewProps) {
  const [boxRef, measuredWidth] = useMeasuredWidth(A4_PREVIEW_UNMEASURED_WIDTH_PX);
  const loadedImage = useProxiedImage(image.url);
  // Read once, as a print deck reads them when its screen opens.
  const [preferences] = useState(readStoredPrintPreferences);
  const layout = a4PreviewLayout(measuredWidth, printGeometry, image, preferences);
  const { print } = layout;
  const fontLoads = useChequeFontLoaded(fields.map((field) => previewValues[field.key] ?? ''));
  const drawings = useMemo(
    () =>
      previewFieldDrawings({
        fields,
        previewValues,
        chequeWidthPx: layout.chequeWidthPx,
        chequeHeightPx: layout.chequeHeightPx,
        imageWidth: image.width,
        fontSize,
        measure: measureTextWidth,
      }),
    // The font's arrival changes what the measurer answers.
    [fields, previewValues, layout.chequeWidthPx, layout.chequeHeightPx, image.width, fontSize, fontLoads],
  );

  return (
    <div ref={boxRef} data-slot="a4-page-preview" className="w-full min-w-0">
      <div
        data-slot="a4-page"
        className="relative overflow-hidden bg-white shadow-sm ring-1 ring-border"
        style={{ width: layout.pageWidthPx, height: layout.pageHeightPx }}
      >
        <div
          data-slot="a4-cheque-box"
          className="absolute"
          style={{
            left: layout.boxLeftPx,
            top: layout.boxTopPx,
            width: layout.boxWidthPx,
            height: layout.boxHeightPx,
            // Mirrored on the sheet after the turn, as the printed page is.
            transform: `scale(${print.flipHorizontal ? -1 : 1}, ${print.flipVertical ? -1 : 1})`,
          }}
        >
          <div
            data-slot="a4-cheque"
            data-stage={A4_PAGE_PREVIEW_STAGE_NAME}
            className="absolute top-0 left-0 overflow-hidden"
            style={
              print.rotationDeg === 90
                ? // A quarter turn clockwise about the top-left corner, then moved right by the cheque's height.
                  { transformOrigin: '0 0', transform: `translate(${layout.chequeHeightPx}px, 0) rotate(90deg)` }
                : undefined
            }
          >
            {layout.stageWidthPx > 0 && layout.stageHeightPx > 0 ? (
              <Stage name={A4_PAGE_PREVIEW_STAGE_NAME} width={layout.stageWidthPx} height={layout.stageHeightPx} listening={false}>
                <Layer>
                  {loadedImage ? (
                    <KonvaImage name="cheque-image" image={loadedImage} x={0} y={0} width={layout.chequeWidthPx} height={layout.chequeHeightPx} />
                  ) : null}
                  {drawings.map((drawing, index) => (
                    <Fragment key={`${drawing.key}-${index}`}>
                      {drawing.bars.map((bar, barIndex) => (
                        <Rect key={barIndex} name="crossing-bar" x={bar.x} y={bar.y} width={bar.width} height={bar.height} fill="#111111" />
                      ))}
                      <Text
                        name={`field-text-${drawing.key}`}
                        text={drawing.text}
                        x={drawing.x}
                        y={drawing.y}
                        width={drawing.width}
                        wrap="word"
                        fontFamily={TEMPLATE_FONT_FAMILY}
                        fontStyle="bold"
                        fontSize={drawing.fontSizePx}
                        fill="#07152d"
                      />
                    </Fragment>
                  ))}
                </Layer>
              </Stage>
            ) : null}
          </div>
        </div>
      </div>
      <p data-slot="a4-placement-note" className="mt-2 text-xs text-muted-foreground">
        {preferences
          ? `Placed by this computer's print settings: ${preferences.orientation === 'portrait' ? 'Portrait' : 'Landscape'}, ${preferences.alignment.replace('-', ' ')}.`
          : 'Placed as it prints: centred on the page, as drawn (no print settings are set on this computer).'}
      </p>
    </div>
  );
}
