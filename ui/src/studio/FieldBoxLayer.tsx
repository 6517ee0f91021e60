// The printable field boxes of a field editor over its cheque image: each
// visible field as a dashed box with its sample text (crossing bars for the
// crossing), dragged whole, and four corner handles that resize it once per
// frame. Hidden fields are neither drawn nor movable and keep their boxes.

import type Konva from 'konva';
import { useMemo, useRef } from 'react';
import { Circle, Group, Rect, Text } from 'react-konva';
import { fieldTextBox } from '@/engine/geometry';
import { measureTextWidth } from '@/engine/measure';
import type { TemplateField } from '@/engine/types';
import {
  HANDLE_CORNERS,
  boundBoxPosition,
  boundHandlePosition,
  boxFractions,
  dropFractions,
  fieldStageBox,
  handlePosition,
  replaceField,
  resizeFromHandle,
  type AlignStage,
  type HandleCorner,
  type Point,
} from './alignFieldsRules';
import { crossingBarRects } from './crossingBars';
import { TEMPLATE_FONT_FAMILY } from './templateFields';
import { useFrameCallback } from './useFrameCallback';

export interface FieldBoxLayerProps {
  fields: TemplateField[];
  stage: AlignStage;
  /** A field's text size in points. */
  fontSizeOf: (field: TemplateField) => number;
  textOf: (field: TemplateField) => string;
  /** The smallest box a resize leaves, in stage pixels. */
  minimumSizeOf: (field: TemplateField) => { width: number; height: number };
  onFieldsChange: (fields: TemplateField[]) => void;
}

const BOX_FILL = 'rgba(7, 21, 45, 0.12)';
const BOX_STROKE = 'rgba(7, 21, 45, 0.58)';
const TEXT_FILL = '#07152d';

export function FieldBoxLayer({ fields, stage, fontSizeOf, textOf, minimumSizeOf, onFieldsChange }: FieldBoxLayerProps) {
  const visible = fields.filter((field) => field.visible);
  // Resizes apply once per frame against the latest list, so a fast drag
  // never re-renders the editor more often than the screen shows it.
  const latestFields = useRef(fields);
  latestFields.current = fields;
  // Where Konva last put the dragged handle. React re-renders the handles at
  // their box's corners a frame behind the pointer, so at the drop the node
  // may stand where the box was a frame ago; the drop takes this instead.
  const dragged = useRef<Point | null>(null);
  const resize = useFrameCallback((key: string, corner: HandleCorner, pointer: Point) => {
    const field = latestFields.current.find((candidate) => candidate.key === key);
    if (!field) return;
    const minimum = minimumSizeOf(field);
    const box = resizeFromHandle(fieldStageBox(field, stage), corner, pointer, stage, minimum.height, minimum.width);
    onFieldsChange(replaceField(latestFields.current, key, boxFractions(box, stage)));
  });

  return (
    <>
      {visible.map((field) => (
        <FieldBox
          key={field.key}
          field={field}
          stage={stage}
          fontSize={fontSizeOf(field)}
          text={textOf(field)}
          onDrop={(position) => onFieldsChange(replaceField(fields, field.key, dropFractions(position, stage)))}
        />
      ))}
      {visible.flatMap((field) =>
        HANDLE_CORNERS.map((corner) => {
          const point = handlePosition(fieldStageBox(field, stage), corner);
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
              onDragMove={(event) => {
                dragged.current = event.target.position();
                resize.schedule(field.key, corner, dragged.current);
              }}
              onDragEnd={(event) => {
                resize.schedule(field.key, corner, dragged.current ?? event.target.position());
                dragged.current = null;
                resize.flush();
                // The box may have stopped short of the pointer (minimum size, stage edge).
                const settled = latestFields.current.find((candidate) => candidate.key === field.key);
                if (settled) event.target.position(handlePosition(fieldStageBox(settled, stage), corner));
              }}
            />
          );
        }),
      )}
    </>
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
