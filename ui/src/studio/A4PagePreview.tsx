// The corrected cheque at its printed size at the top-left of an A4 page,
// with the field texts as they will print.

import { Fragment, useMemo } from 'react';
import { Image as KonvaImage, Layer, Rect, Stage, Text } from 'react-konva';
import { measureTextWidth } from '@/engine/measure';
import type { TemplateField } from '@/engine/types';
import { A4_PREVIEW_UNMEASURED_WIDTH_PX, a4PreviewLayout, previewFieldDrawings } from './a4PagePreviewLayout';
import type { PrintGeometry } from './printGeometry';
import type { ProcessedChequeImage } from './processedChequeImage';
import { TEMPLATE_FONT_FAMILY } from './templateFields';
import { useChequeFontLoaded } from './useChequeFontLoaded';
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
  const layout = a4PreviewLayout(measuredWidth, printGeometry, image);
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
        <div data-slot="a4-cheque" data-stage={A4_PAGE_PREVIEW_STAGE_NAME} className="absolute top-0 left-0 overflow-hidden">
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
  );
}
