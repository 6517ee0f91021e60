import type Konva from 'konva';
import { Circle, Group, Layer, Rect, Stage, Text } from 'react-konva';
import {
  BACKSIDE_HANDLES,
  clampBacksideBox,
  handlePosition,
  resizeBacksideBox,
  toFractionBox,
  type BacksideBox,
  type BacksideHandle,
  type BacksideTextBox,
} from './backsideLayout';
import { backsideTextNode } from './backsideText';

export interface BacksideCanvasProps {
  width: number;
  height: number;
  textBox: BacksideTextBox;
  onBoxChange: (box: BacksideBox) => void;
}

const within = (value: number, low: number, high: number) => Math.min(Math.max(value, low), Math.max(low, high));

/** The editing canvas: a white ground, the draggable text box and its four corner handles. */
export function BacksideCanvas({ width, height, textBox, onBoxChange }: BacksideCanvasProps) {
  const store = (box: Parameters<typeof clampBacksideBox>[0]) => onBoxChange(toFractionBox(box, width, height));

  const resize = (handle: BacksideHandle) => (event: Konva.KonvaEventObject<DragEvent>) => {
    const pointer = { x: event.target.x(), y: event.target.y() };
    store(resizeBacksideBox(handle, pointer, textBox, width, height));
  };

  return (
    <Stage width={width} height={height}>
      <Layer>
        <Rect
          x={0}
          y={0}
          width={width}
          height={height}
          fill="#ffffff"
          stroke="#d9e2ec"
          strokeWidth={Math.max(width * 0.004, 1.5)}
        />
        <Group
          x={textBox.x}
          y={textBox.y}
          draggable
          dragBoundFunc={(pos) => ({
            x: within(pos.x, 0, width - textBox.width),
            y: within(pos.y, 0, height - textBox.height),
          })}
          onDragEnd={(event) => store({ ...textBox, x: event.target.x(), y: event.target.y() })}
        >
          <Rect
            width={textBox.width}
            height={textBox.height}
            fill="#f8fafc"
            stroke="#94a3b8"
            strokeWidth={Math.max(width * 0.003, 1)}
            dash={[12, 8]}
          />
          <Text {...backsideTextNode(textBox)} />
        </Group>
        {BACKSIDE_HANDLES.map((handle) => {
          const at = handlePosition(handle, textBox);
          return (
            <Circle
              key={handle}
              name={`handle-${handle}`}
              x={at.x}
              y={at.y}
              radius={6}
              fill="#07152d"
              stroke="rgba(255,255,255,0.92)"
              strokeWidth={2}
              draggable
              dragBoundFunc={(pos) => ({ x: within(pos.x, 0, width), y: within(pos.y, 0, height) })}
              onDragMove={resize(handle)}
              onDragEnd={resize(handle)}
            />
          );
        })}
      </Layer>
    </Stage>
  );
}
