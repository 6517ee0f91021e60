// Step 2 of the template wizard: the printable field boxes over the corrected
// cheque image, dragged into place and resized by their corners, with the
// template's font size and which fields print.

import type Konva from 'konva';
import { MinusIcon, PlusIcon } from 'lucide-react';
import { useMemo, useRef } from 'react';
import { Circle, Group, Image as KonvaImage, Layer, Rect, Stage, Text } from 'react-konva';
import { fieldTextBox } from '@/engine/geometry';
import { measureTextWidth } from '@/engine/measure';
import type { TemplateField } from '@/engine/types';
import { Button, Checkbox, Label } from '@/kit';
import {
  HANDLE_CORNERS,
  alignStage,
  alignStageWidth,
  boundBoxPosition,
  boundHandlePosition,
  boxFractions,
  dropFractions,
  fieldStageBox,
  handlePosition,
  minimumFieldHeight,
  replaceField,
  resizeFromHandle,
  stepFontSize,
  type AlignStage,
  type HandleCorner,
  type Point,
} from './alignFieldsRules';
import { crossingBarRects } from './crossingBars';
import type { ProcessedChequeImage } from './processedChequeImage';
import { StepCard } from './StepCard';
import { StepSummaryBar } from './StepSummaryBar';
import { TEMPLATE_FONT_FAMILY } from './templateFields';
import { useFrameCallback } from './useFrameCallback';
import { useMeasuredWidth } from './useMeasuredWidth';
import { useProxiedImage } from './useProxiedImage';

export interface AlignFieldsStepProps {
  image: ProcessedChequeImage;
  fields: TemplateField[];
  fontSize: number;
  previewValues: Record<string, string>;
  isComplete: boolean;
  onFieldsChange: (fields: TemplateField[]) => void;
  onFontSizeChange: (fontSize: number) => void;
  onContinue: () => void;
  onEdit: () => void;
}

const BOX_FILL = 'rgba(7, 21, 45, 0.12)';
const BOX_STROKE = 'rgba(7, 21, 45, 0.58)';
const TEXT_FILL = '#07152d';

export function AlignFieldsStep(props: AlignFieldsStepProps) {
  return (
    <StepCard step={2} title="Align printable texts" description="Drag the printable fields to align them with the cheque layout.">
      {props.isComplete ? <StepSummaryBar label="Printable texts aligned" onEdit={props.onEdit} /> : <AlignFieldsEditor {...props} />}
    </StepCard>
  );
}

function AlignFieldsEditor({ image, fields, fontSize, previewValues, onFieldsChange, onFontSizeChange, onContinue }: AlignFieldsStepProps) {
  const [measure, boxWidth] = useMeasuredWidth(720);
  const stage = alignStage(alignStageWidth(boxWidth), image);
  const minimumHeight = minimumFieldHeight(fontSize, stage.scale);
  const loaded = useProxiedImage(image.url);
  const visible = fields.filter((field) => field.visible);

  // Resizes apply once per frame against the latest list, so a fast drag
  // never re-renders the wizard more often than the screen shows it.
  const latestFields = useRef(fields);
  latestFields.current = fields;
  const resize = useFrameCallback((key: string, corner: HandleCorner, pointer: Point) => {
    const field = latestFields.current.find((candidate) => candidate.key === key);
    if (!field) return;
    const box = resizeFromHandle(fieldStageBox(field, stage), corner, pointer, stage, minimumHeight);
    onFieldsChange(replaceField(latestFields.current, key, boxFractions(box, stage)));
  });

  const moveBox = (key: string, position: Point) => onFieldsChange(replaceField(fields, key, dropFractions(position, stage)));

  return (
    <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_280px]">
      <div ref={measure} data-stage="align-fields" className="min-w-0 overflow-x-auto rounded-3xl bg-white p-0 shadow-surface-md">
        <Stage width={stage.width} height={stage.height}>
          <Layer>
            {loaded && <KonvaImage name="cheque-image" image={loaded} x={0} y={0} width={stage.width} height={stage.height} />}
            {visible.map((field) => (
              <FieldBox
                key={field.key}
                field={field}
                stage={stage}
                fontSize={fontSize}
                text={previewValues[field.key] ?? ''}
                onDrop={(position) => moveBox(field.key, position)}
              />
            ))}
            {visible.flatMap((field) =>
              HANDLE_CORNERS.map((corner) => {
                const box = fieldStageBox(field, stage);
                const point = handlePosition(box, corner);
                return (
                  <Circle
                    key={`${field.key}-${corner}`}
                    id={`handle-${field.key}-${corner}`}
                    name="field-handle"
                    x={point.x}
                    y={point.y}
                    radius={6}
                    fill="#07152d"
                    stroke="rgba(255,255,255,0.92)"
                    strokeWidth={2}
                    draggable
                    dragBoundFunc={(position) => boundHandlePosition(position, stage)}
                    onDragMove={(event) => resize.schedule(field.key, corner, event.target.position())}
                    onDragEnd={(event) => {
                      resize.schedule(field.key, corner, event.target.position());
                      resize.flush();
                      // The box may have stopped short of the pointer (minimum size, stage edge).
                      const settled = latestFields.current.find((candidate) => candidate.key === field.key);
                      if (settled) event.target.position(handlePosition(fieldStageBox(settled, stage), corner));
                    }}
                  />
                );
              }),
            )}
          </Layer>
        </Stage>
      </div>
      <aside className="grid content-start gap-4 rounded-3xl bg-muted/40 p-4">
        <div className="flex items-center justify-between gap-2">
          <span className="text-sm font-medium">Font size</span>
          <div className="flex items-center gap-2">
            <Button variant="outline" size="icon-sm" aria-label="Decrease font size" onClick={() => onFontSizeChange(stepFontSize(fontSize, -1))}>
              <MinusIcon aria-hidden="true" />
            </Button>
            <span data-testid="font-size" className="min-w-12 text-center text-sm tabular-nums">
              {fontSize} pt
            </span>
            <Button variant="outline" size="icon-sm" aria-label="Increase font size" onClick={() => onFontSizeChange(stepFontSize(fontSize, 1))}>
              <PlusIcon aria-hidden="true" />
            </Button>
          </div>
        </div>
        <ul className="grid gap-2">
          {fields.map((field, index) => {
            const id = `field-visible-${index}`;
            return (
              <li key={`${field.key}-${index}`} className="flex items-center justify-between gap-3 text-sm">
                <Label htmlFor={id}>{field.label}</Label>
                <Checkbox
                  id={id}
                  checked={field.visible}
                  aria-label={`${field.visible ? 'Hide' : 'Show'} ${field.label}`}
                  onCheckedChange={(checked) => onFieldsChange(fields.map((f, i) => (i === index ? { ...f, visible: checked === true } : f)))}
                />
              </li>
            );
          })}
        </ul>
        <Button onClick={onContinue}>Continue</Button>
      </aside>
    </div>
  );
}

interface FieldBoxProps {
  field: TemplateField;
  stage: AlignStage;
  fontSize: number;
  text: string;
  onDrop: (position: Point) => void;
}

function FieldBox({ field, stage, fontSize, text, onDrop }: FieldBoxProps) {
  const box = fieldStageBox(field, stage);
  const textBox = fieldTextBox(fontSize, box.height, box.width, stage.scale);
  const bars = useMemo(
    () =>
      field.key === 'crossing'
        ? crossingBarRects({
            text,
            fieldWidth: box.width,
            fieldHeight: box.height,
            scale: stage.scale,
            inset: textBox.x,
            fontSizePx: textBox.fontSize,
            measure: measureTextWidth,
          })
        : [],
    [field.key, text, box.width, box.height, stage.scale, textBox.x, textBox.fontSize],
  );
  return (
    <Group
      id={`field-${field.key}`}
      name="field-box"
      x={box.x}
      y={box.y}
      draggable
      dragBoundFunc={(position) => boundBoxPosition(position, box, stage)}
      onDragEnd={(event: Konva.KonvaEventObject<DragEvent>) => onDrop(event.target.position())}
    >
      <Rect name="field-outline" width={box.width} height={box.height} cornerRadius={8} fill={BOX_FILL} stroke={BOX_STROKE} dash={[8, 5]} />
      {bars.map((bar, index) => (
        <Rect key={index} name="crossing-bar" x={bar.x} y={bar.y} width={bar.width} height={bar.height} fill="#111111" />
      ))}
      <Text
        name="field-text"
        text={text}
        x={textBox.x}
        y={textBox.y}
        width={textBox.width}
        fontFamily={TEMPLATE_FONT_FAMILY}
        fontStyle="bold"
        fontSize={textBox.fontSize}
        fill={TEXT_FILL}
        wrap="word"
      />
    </Group>
  );
}
