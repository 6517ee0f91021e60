// One numbered, draggable cheque corner of the quad editor.

import type Konva from 'konva';
import { Circle, Text } from 'react-konva';
import { clampPointToBounds, type CornerKey, type ImageBounds, type Point } from './cornerQuad';

export interface CornerHandleProps {
  corner: CornerKey;
  label: string;
  point: Point;
  bounds: ImageBounds;
  onMove: (corner: CornerKey, point: Point) => void;
  onDrop: (corner: CornerKey, point: Point) => void;
}

const positionOf = (event: Konva.KonvaEventObject<DragEvent>): Point => ({ x: event.target.x(), y: event.target.y() });

export function CornerHandle({ corner, label, point, bounds, onMove, onDrop }: CornerHandleProps) {
  return (
    <>
      <Circle
        name={`corner-${corner}`}
        x={point.x}
        y={point.y}
        radius={15}
        fill="#07152d"
        stroke="rgba(255,255,255,0.88)"
        strokeWidth={2}
        draggable
        // The stage is never scaled or moved, so absolute positions are stage pixels.
        dragBoundFunc={(position) => clampPointToBounds(position, bounds)}
        onDragMove={(event) => onMove(corner, positionOf(event))}
        onDragEnd={(event) => onDrop(corner, positionOf(event))}
      />
      <Text
        name={`corner-label-${corner}`}
        text={label}
        x={point.x - 12}
        y={point.y - 7}
        width={24}
        align="center"
        fontSize={11}
        fontStyle="bold"
        fill="#ffffff"
        listening={false}
      />
    </>
  );
}
