// Drag moves arrive faster than the screen refreshes; each one would re-render
// the wizard. This runs a callback at most once per animation frame with the
// latest arguments, and `flush` runs a pending call at once (on drag end, so
// the last position is never lost).

import { useCallback, useEffect, useRef } from 'react';

export interface FrameCallback<A extends unknown[]> {
  schedule: (...args: A) => void;
  flush: () => void;
}

export function useFrameCallback<A extends unknown[]>(callback: (...args: A) => void): FrameCallback<A> {
  const latest = useRef(callback);
  latest.current = callback;
  const pending = useRef<A | null>(null);
  const frame = useRef<number | null>(null);

  const flush = useCallback(() => {
    if (frame.current !== null) cancelAnimationFrame(frame.current);
    frame.current = null;
    const args = pending.current;
    pending.current = null;
    if (args) latest.current(...args);
  }, []);

  const schedule = useCallback(
    (...args: A) => {
      pending.current = args;
      if (frame.current === null) frame.current = requestAnimationFrame(flush);
    },
    [flush],
  );

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
    },
    [],
  );

  return { schedule, flush };
}
