// Cheque image benchmark page: the corrected-image warp and its PNG encoding,
// and frame times while a corner is dragged in the real editor. Runs in any
// browser: headless Chromium through studio-image.bench.ts, or the real
// window by opening the built page with ?run.
//
// Workload:
//   - warp + encode: a JPEG cheque photo (noisy table, a cheque with ruled
//     lines) of 1600 × 1200 and of 4000 × 3000, a tilted quad over the cheque,
//     warped onto 560 px (18 × 12 grid, 432 triangles) and encoded as PNG.
//     Baseline in the same run: one scaled drawImage of the whole photo onto
//     the same canvas (and its PNG). Two warm-up runs, median of nine.
//   - drag: the editor with the 4000 × 3000 photo; a corner dragged along a
//     circle for 180 frames with four mouse moves a frame. Per frame: the
//     interval, the corrected-image redraws and the stage's layer draws.
//     Baseline: 180 idle frames of the same page.

import { QueryClientProvider } from '@tanstack/react-query';
import Konva from 'konva';
import { createRoot } from 'react-dom/client';
import { createQueryClient } from '@/data/queryClient';
import { ChequeImageEditor } from '@/studio/ChequeImageEditor';
import type { CornerQuad } from '@/studio/cornerQuad';
import { canvasToPngBlob, warpPerspective } from '@/studio/correctedImage';
import { QUAD_EDITOR_STAGE_NAME } from '@/studio/QuadEditorCanvas';
import { CORRECTED_IMAGE_WIDTH_PX } from '@/studio/warpTriangles';
import { makeWorkingCopy } from '@/studio/workingImage';

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const percentile = (values: number[], p: number) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))]!;
const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

/** A seeded generator, so every run and every browser draws the same photo. */
function random(seed: number) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

async function chequePhoto(width: number, height: number): Promise<Blob> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d')!;
  const gradient = context.createLinearGradient(0, 0, width, height);
  gradient.addColorStop(0, '#5b4a3a');
  gradient.addColorStop(1, '#2c241c');
  context.fillStyle = gradient;
  context.fillRect(0, 0, width, height);
  // Grain, so neither the photo nor the corrected image compresses to nothing.
  const pixels = context.getImageData(0, 0, width, height);
  const next = random(7);
  for (let i = 0; i < pixels.data.length; i += 4) {
    const grain = (next() - 0.5) * 40;
    pixels.data[i] += grain;
    pixels.data[i + 1] += grain;
    pixels.data[i + 2] += grain;
  }
  context.putImageData(pixels, 0, 0);
  const x = width * 0.12;
  const y = height * 0.25;
  const w = width * 0.76;
  const h = w / 2.35;
  context.fillStyle = 'rgba(240, 236, 222, 0.96)';
  context.fillRect(x, y, w, h);
  context.strokeStyle = '#2b4a7a';
  context.lineWidth = Math.max(1, width / 800);
  for (let line = 1; line < 6; line += 1) {
    context.beginPath();
    context.moveTo(x + w * 0.08, y + (h * line) / 6);
    context.lineTo(x + w * 0.92, y + (h * line) / 6);
    context.stroke();
  }
  return new Promise((resolve) => canvas.toBlob((blob) => resolve(blob!), 'image/jpeg', 0.9));
}

async function imageOf(blob: Blob): Promise<HTMLImageElement> {
  const image = new Image();
  image.src = URL.createObjectURL(blob);
  await image.decode();
  return image;
}

/** The cheque's corners as a user places them on a photo taken slightly askew. */
function tiltedQuad(width: number, height: number): CornerQuad {
  return {
    tl: { x: width * 0.13, y: height * 0.26 },
    tr: { x: width * 0.87, y: height * 0.24 },
    br: { x: width * 0.89, y: height * 0.68 },
    bl: { x: width * 0.11, y: height * 0.66 },
  };
}

/** Reading one pixel makes the browser finish the queued drawing. */
const settle = (canvas: HTMLCanvasElement) => canvas.getContext('2d')!.getImageData(0, 0, 1, 1);

export interface WarpFigures {
  source: string;
  warpMs: number;
  encodeMs: number;
  totalMs: number;
  baselineDrawMs: number;
  baselineTotalMs: number;
  /** Warp against one scaled draw of the same source. */
  ratio: number;
}

async function warpAndEncode(width: number, height: number): Promise<WarpFigures> {
  const source = await imageOf(await chequePhoto(width, height));
  const working = makeWorkingCopy(source);
  const quad = tiltedQuad(width, height);
  const canvas = document.createElement('canvas');
  const warp: number[] = [];
  const encode: number[] = [];
  const draw: number[] = [];
  const plain: number[] = [];
  for (let run = 0; run < 11; run += 1) {
    const t0 = performance.now();
    warpPerspective(canvas, working, quad);
    settle(canvas);
    const t1 = performance.now();
    await canvasToPngBlob(canvas);
    const t2 = performance.now();
    const context = canvas.getContext('2d')!;
    context.drawImage(working, 0, 0, CORRECTED_IMAGE_WIDTH_PX, canvas.height);
    settle(canvas);
    const t3 = performance.now();
    await canvasToPngBlob(canvas);
    const t4 = performance.now();
    if (run < 2) continue;
    warp.push(t1 - t0);
    encode.push(t2 - t1);
    draw.push(t3 - t2);
    plain.push(t4 - t2);
  }
  URL.revokeObjectURL(source.src);
  const totalMs = median(warp.map((w, i) => w + encode[i]!));
  const baselineTotalMs = median(plain);
  const warpMs = median(warp);
  const baselineDrawMs = median(draw);
  return {
    source: `${width} × ${height}`,
    warpMs,
    encodeMs: median(encode),
    totalMs,
    baselineDrawMs,
    baselineTotalMs,
    ratio: warpMs / baselineDrawMs,
  };
}

export interface DragFigures {
  frames: number;
  movesPerFrame: number;
  medianFrameMs: number;
  p95FrameMs: number;
  idleMedianFrameMs: number;
  idleP95FrameMs: number;
  maxWarpRedrawsPerFrame: number;
  meanWarpRedrawsPerFrame: number;
  maxLayerDrawsPerFrame: number;
  exportsDuringDrag: number;
  exportsAfterDrop: number;
}

async function until(condition: () => boolean, what: string) {
  const start = performance.now();
  while (!condition()) {
    if (performance.now() - start > 30_000) throw new Error(`Timed out waiting for ${what}.`);
    await nextFrame();
  }
}

async function dragFrames(frames = 180, movesPerFrame = 4): Promise<DragFigures> {
  const rootElement = document.getElementById('root')!;
  const root = createRoot(rootElement);
  let exports = 0;
  root.render(
    <QueryClientProvider client={createQueryClient()}>
      <ChequeImageEditor onPreviewChange={() => (exports += 1)} onContinue={() => undefined} />
    </QueryClientProvider>,
  );
  await until(() => document.querySelector('[data-slot="cheque-image-input"]') !== null, 'the editor');
  const input = document.querySelector<HTMLInputElement>('[data-slot="cheque-image-input"]')!;
  const transfer = new DataTransfer();
  transfer.items.add(new File([await chequePhoto(4000, 3000)], 'cheque-4000x3000.jpg', { type: 'image/jpeg' }));
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  await until(() => exports > 0, 'the first corrected image');

  const stage = Konva.stages.find((candidate) => candidate.name() === QUAD_EDITOR_STAGE_NAME)!;
  const layer = stage.getLayers()[0]!;
  const corner = stage.findOne('.corner-tl')!;
  const output = document.querySelector<HTMLCanvasElement>('[data-slot="corrected-cheque-canvas"]')!;
  const context = output.getContext('2d')!;
  let warps = 0;
  let layerDraws = 0;
  // warpPerspective fills the canvas white once per redraw.
  const fillRect = context.fillRect.bind(context);
  context.fillRect = (...args: Parameters<CanvasRenderingContext2D['fillRect']>) => {
    warps += 1;
    fillRect(...args);
  };
  layer.on('draw', () => (layerDraws += 1));

  const idle: number[] = [];
  let last = await nextFrame();
  for (let frame = 0; frame < frames; frame += 1) {
    const now = await nextFrame();
    idle.push(now - last);
    last = now;
  }

  const box = stage.content.getBoundingClientRect();
  const start = corner.getAbsolutePosition();
  const mouse = (target: EventTarget, type: string, x: number, y: number) =>
    target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: box.left + x, clientY: box.top + y, buttons: type === 'mouseup' ? 0 : 1 }));
  const centre = { x: start.x + 90, y: start.y + 70 };
  const at = (step: number) => {
    const angle = (step / (frames * movesPerFrame)) * 4 * Math.PI;
    return { x: centre.x - 70 * Math.cos(angle), y: centre.y - 50 * Math.sin(angle) };
  };
  mouse(stage.content, 'mousedown', start.x, start.y);
  const intervals: number[] = [];
  const warpsPerFrame: number[] = [];
  const drawsPerFrame: number[] = [];
  exports = 0;
  last = await nextFrame();
  let step = 0;
  for (let frame = 0; frame < frames; frame += 1) {
    warps = 0;
    layerDraws = 0;
    for (let move = 0; move < movesPerFrame; move += 1) {
      const point = at((step += 1));
      mouse(window, 'mousemove', point.x, point.y);
    }
    const now = await nextFrame();
    intervals.push(now - last);
    last = now;
    warpsPerFrame.push(warps);
    drawsPerFrame.push(layerDraws);
  }
  const duringDrag = exports;
  const end = at(step);
  mouse(window, 'mouseup', end.x, end.y);
  const afterDrop = exports;
  await until(() => exports > afterDrop, 'the export after the drop');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const dropExports = exports - duringDrag;
  root.unmount();

  return {
    frames,
    movesPerFrame,
    medianFrameMs: median(intervals),
    p95FrameMs: percentile(intervals, 0.95),
    idleMedianFrameMs: median(idle),
    idleP95FrameMs: percentile(idle, 0.95),
    maxWarpRedrawsPerFrame: Math.max(...warpsPerFrame),
    meanWarpRedrawsPerFrame: warpsPerFrame.reduce((a, b) => a + b, 0) / frames,
    maxLayerDrawsPerFrame: Math.max(...drawsPerFrame),
    exportsDuringDrag: duringDrag,
    exportsAfterDrop: dropExports,
  };
}

export interface StudioBenchResults {
  userAgent: string;
  warp: WarpFigures[];
  drag: DragFigures;
}

async function runAll(): Promise<StudioBenchResults> {
  const warp = [await warpAndEncode(1600, 1200), await warpAndEncode(4000, 3000)];
  const drag = await dragFrames();
  return { userAgent: navigator.userAgent, warp, drag };
}

function report(results: StudioBenchResults): string {
  const f = (n: number) => n.toFixed(1);
  const lines = [`cheque image benchmark (${results.userAgent})`];
  for (const w of results.warp) {
    lines.push(
      `  warp + encode ${w.source}: warp ${f(w.warpMs)} ms + PNG ${f(w.encodeMs)} ms = ${f(w.totalMs)} ms` +
        ` (baseline: one scaled draw ${f(w.baselineDrawMs)} ms, warp / draw ${w.ratio.toFixed(1)}; draw + PNG of the whole photo ${f(w.baselineTotalMs)} ms)`,
    );
  }
  const d = results.drag;
  lines.push(
    `  drag on 4000 × 3000, ${d.frames} frames, ${d.movesPerFrame} moves a frame: frame ${f(d.medianFrameMs)} ms median, ${f(d.p95FrameMs)} ms p95` +
      ` (idle ${f(d.idleMedianFrameMs)} / ${f(d.idleP95FrameMs)} ms)`,
    `    corrected-image redraws per frame: max ${d.maxWarpRedrawsPerFrame}, mean ${d.meanWarpRedrawsPerFrame.toFixed(2)}; stage layer draws per frame: max ${d.maxLayerDrawsPerFrame}`,
    `    corrected images handed on: ${d.exportsDuringDrag} during the drag, ${d.exportsAfterDrop} after the drop`,
  );
  return lines.join('\n');
}

const api = { runAll, report, warpAndEncode, dragFrames };
(window as unknown as { __studioBench: typeof api }).__studioBench = api;

if (new URLSearchParams(location.search).has('run')) {
  void runAll().then((results) => {
    (window as unknown as { __studioBenchResults: StudioBenchResults }).__studioBenchResults = results;
    document.getElementById('results')!.textContent = report(results);
  });
}
