// The quad editor: a toolbar and a stage with the working image, the shade
// outside the corners, the quad outline and the four numbered handles.

import { Maximize, Minimize, RefreshCcw, RotateCcw, RotateCw, Upload } from 'lucide-react';
import { useEffect, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { Image as KonvaImage, Layer, Line, Rect, Stage } from 'react-konva';
import { Badge } from '@/kit/badge';
import { Button } from '@/kit/button';
import { CornerHandle } from './CornerHandle';
import { CORNER_KEYS, type CornerKey, type Point } from './cornerQuad';
import { NARROWEST_STAGE_PX } from './editorStage';
import { useManualEditor } from './manualEditorContext';
import { useFrameCallback } from './useFrameCallback';

export const QUAD_EDITOR_STAGE_NAME = 'quad-editor';

export interface QuadEditorCanvasProps {
  /** The panel that "Fullscreen" puts into full-screen mode. */
  fullscreenTargetRef: RefObject<HTMLElement | null>;
  onContinue: () => void;
}

const flat = (...points: Point[]) => points.flatMap((p) => [p.x, p.y]);

function useFullscreenState(): boolean {
  const [isFullscreen, setFullscreen] = useState(() => typeof document !== 'undefined' && document.fullscreenElement !== null);
  useEffect(() => {
    const update = () => setFullscreen(document.fullscreenElement !== null);
    document.addEventListener('fullscreenchange', update);
    return () => document.removeEventListener('fullscreenchange', update);
  }, []);
  return isFullscreen;
}

export function QuadEditorCanvas({ fullscreenTargetRef, onContinue }: QuadEditorCanvasProps) {
  const editor = useManualEditor();
  const { imageElement, imageBounds: bounds, quad, stageWidth, stageHeight } = editor;
  const isFullscreen = useFullscreenState();
  // One corner moves at a time; it takes at most one move a frame, so the
  // stage and the corrected image redraw once a frame. The frame's update is
  // committed at once: left to React's scheduler it could land after the
  // next pointer move and set the dragged handle back to an older position.
  const cornerMove = useFrameCallback((key: CornerKey, point: Point) => flushSync(() => editor.updateCorner(key, point)));
  const dropCorner = (key: CornerKey, point: Point) => {
    cornerMove.schedule(key, point);
    cornerMove.flush();
  };

  const toggleFullscreen = () => {
    if (document.fullscreenElement) void document.exitFullscreen().catch(() => undefined);
    else void fullscreenTargetRef.current?.requestFullscreen().catch(() => undefined);
  };

  if (!imageElement || !bounds) return null;
  const topLeft = { x: bounds.x, y: bounds.y };
  const topRight = { x: bounds.x + bounds.width, y: bounds.y };
  const bottomRight = { x: bounds.x + bounds.width, y: bounds.y + bounds.height };
  const bottomLeft = { x: bounds.x, y: bounds.y + bounds.height };

  return (
    <div data-slot="quad-editor" className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="flex flex-wrap items-center gap-2">
          <Button type="button" variant="outline" size="sm" onClick={editor.openFilePicker}>
            <Upload aria-hidden />
            Replace
          </Button>
          <Button type="button" variant="outline" size="sm" onClick={editor.handleReset}>
            <RefreshCcw aria-hidden />
            Reset
          </Button>
          <Button type="button" variant="outline" size="sm" onClick={toggleFullscreen}>
            {isFullscreen ? <Minimize aria-hidden /> : <Maximize aria-hidden />}
            {isFullscreen ? 'Exit Fullscreen' : 'Fullscreen'}
          </Button>
          <Badge variant={editor.isSizeModified ? 'default' : 'secondary'}>
            {editor.isSizeModified ? 'Size Modified' : 'Size Original'}
          </Badge>
        </div>
        <div className="flex items-center gap-2">
          {(
            [
              ['Rotate left', <RotateCcw aria-hidden />, () => editor.handleRotate(-90), true],
              ['Rotate right', <RotateCw aria-hidden />, () => editor.handleRotate(90), true],
              ['Increase view', '+', editor.increaseView, editor.canIncreaseView],
              ['Decrease view', '-', editor.decreaseView, editor.canDecreaseView],
            ] as const
          ).map(([label, content, onClick, enabled]) => (
            <Button key={label} type="button" variant="outline" size="icon-sm" aria-label={label} disabled={!enabled} onClick={onClick}>
              {content}
            </Button>
          ))}
          <Button type="button" size="sm" onClick={onContinue}>
            Continue
          </Button>
        </div>
      </div>
      {editor.uploadError ? (
        // A refused replacement leaves the image on the stage; the user still learns why.
        <div role="alert" className="rounded-lg border border-destructive/30 bg-destructive/10 px-3 py-2 text-sm text-destructive">
          {editor.uploadError}
        </div>
      ) : null}
      <div ref={editor.previewContainerRef} data-slot="quad-editor-frame" data-stage={QUAD_EDITOR_STAGE_NAME} className="w-full min-w-0 overflow-x-auto rounded-xl bg-[#0b1220]">
        <div style={{ minWidth: NARROWEST_STAGE_PX, width: stageWidth }}>
          <Stage name={QUAD_EDITOR_STAGE_NAME} width={stageWidth} height={stageHeight}>
            <Layer>
              <Rect name="backdrop" x={0} y={0} width={stageWidth} height={stageHeight} fill="rgba(255,255,255,0.02)" />
              <KonvaImage name="working-image" image={imageElement} x={bounds.x} y={bounds.y} width={bounds.width} height={bounds.height} />
              <Rect
                name="image-outline"
                x={bounds.x}
                y={bounds.y}
                width={bounds.width}
                height={bounds.height}
                stroke="rgba(255,255,255,0.3)"
                strokeWidth={1}
                dash={[6, 6]}
                listening={false}
              />
              {quad ? (
                <>
                  {[
                    ['shade-top', flat(topLeft, quad.tl, quad.tr, topRight)],
                    ['shade-left', flat(topLeft, quad.tl, quad.bl, bottomLeft)],
                    ['shade-right', flat(topRight, quad.tr, quad.br, bottomRight)],
                    ['shade-bottom', flat(bottomLeft, quad.bl, quad.br, bottomRight)],
                  ].map(([name, points]) => (
                    <Line key={name as string} name={name as string} points={points as number[]} closed fill="rgba(7,21,45,0.28)" listening={false} />
                  ))}
                  <Line
                    name="quad-outline"
                    points={flat(quad.tl, quad.tr, quad.br, quad.bl)}
                    closed
                    fill="rgba(255,255,255,0.08)"
                    stroke="rgba(255,255,255,0.96)"
                    strokeWidth={2}
                  />
                  {CORNER_KEYS.map((key, index) => (
                    <CornerHandle
                      key={key}
                      corner={key}
                      label={String(index + 1)}
                      point={quad[key]}
                      bounds={bounds}
                      onMove={cornerMove.schedule}
                      onDrop={dropCorner}
                    />
                  ))}
                </>
              ) : null}
            </Layer>
          </Stage>
        </div>
      </div>
    </div>
  );
}
