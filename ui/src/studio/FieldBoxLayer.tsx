// The printable field boxes of a field editor over its cheque image: each
// visible field as a dashed box with its sample text laid out by the print's
// own field plan (one line, the printed size and place, the printed crossing
// bars), dragged whole, and four corner handles that resize it once per
// frame. The selected box lies above the others, so a box under another can
// still be taken. Hidden fields are neither drawn nor movable and keep their
// boxes.

import type Konva from 'konva';
import { useRef } from 'react';
import { Circle, Group, Rect, Text } from 'react-konva';
import type { PlannedField } from '@/engine/field-plan';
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
import { fitWarning } from './samplePlan';
import { TEMPLATE_FONT_FAMILY } from './templateFields';
import { useFrameCallback } from './useFrameCallback';

export interface FieldBoxLayerProps {
  fields: TemplateField[];
  stage: AlignStage;
  /** The print's plan of the visible fields' sample texts, in image pixels. */
  plan: readonly PlannedField[];
  /** The smallest box a resize leaves, in stage pixels. */
  minimumSizeOf: (field: TemplateField) => { width: number; height: number };
  onFieldsChange: (fields: TemplateField[]) => void;
  selectedKey?: string | null;
  onSelect?: (key: string) => void;
}

const BOX_FILL = 'rgba(7, 21, 45, 0.12)';
const BOX_STROKE = 'rgba(7, 21, 45, 0.58)';
const SELECTED_STROKE = '#07152d';
const WARNING_STROKE = '#d92d20';
const TEXT_FILL = '#07152d';
const BAR_FILL = '#111111';

export function FieldBoxLayer({ fields, stage, plan, minimumSizeOf, onFieldsChange, selectedKey = null, onSelect }: FieldBoxLayerProps) {
  // The selected box and its handles are drawn last: on top of every other.
  const shown = fields.filter((field) => field.visible);
  const visible = [...shown.filter((field) => field.key !== selectedKey), ...shown.filter((field) => field.key === selectedKey)];
  const planOf = (key: string) => plan.find((planned) => planned.key === key);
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
          planned={planOf(field.key)}
          selected={field.key === selectedKey}
          onSelect={() => onSelect?.(field.key)}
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
              onDragStart={() => onSelect?.(field.key)}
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
  planned: PlannedField | undefined;
  selected: boolean;
  onSelect: () => void;
  onDrop: (position: Point) => void;
}

function FieldBox({ field, stage, planned, selected, onSelect, onDrop }: FieldBoxProps) {
  const box = fieldStageBox(field, stage);
  // The plan is in image pixels; the stage draws `scale` pixels for each.
  const s = stage.scale;
  const warned = planned ? fitWarning(planned) !== null : false;
  const bars = planned?.bars;
  return (
    <Group
      id={`field-${field.key}`}
      name="field-box"
      x={box.x}
      y={box.y}
      draggable
      dragBoundFunc={(position) => boundBoxPosition(position, box, stage)}
      onMouseDown={onSelect}
      onTouchStart={onSelect}
      onDragEnd={(event: Konva.KonvaEventObject<DragEvent>) => onDrop(event.target.position())}
    >
      <Rect
        name="field-outline"
        width={box.width}
        height={box.height}
        cornerRadius={8}
        fill={BOX_FILL}
        stroke={warned ? WARNING_STROKE : selected ? SELECTED_STROKE : BOX_STROKE}
        strokeWidth={selected || warned ? 2 : 1}
        dash={selected ? undefined : [8, 5]}
      />
      {bars
        ? [bars.top, bars.bottomTop].map((top, index) => (
            <Rect
              key={index}
              name="crossing-bar"
              x={bars.left * s}
              y={top * s}
              width={bars.width * s}
              height={bars.thickness * s}
              fill={BAR_FILL}
              listening={false}
            />
          ))
        : null}
      {planned ? (
        <Text
          name="field-text"
          text={planned.text}
          x={planned.textBox.x * s}
          y={planned.textBox.y * s}
          fontFamily={TEMPLATE_FONT_FAMILY}
          fontStyle="bold"
          fontSize={planned.drawnFontSizePx * s}
          fill={TEXT_FILL}
          // One line, never wrapped: the print shrinks a long text instead.
          wrap="none"
          listening={false}
        />
      ) : null}
    </Group>
  );
}
