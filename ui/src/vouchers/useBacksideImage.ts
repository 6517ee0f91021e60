import { useCallback, useEffect, useRef, useState } from 'react';
import type { BacksideTextBox } from './backsideLayout';
import { renderBacksideImage } from './renderBacksideImage';

/** Typing and dragging settle before a new print image is made: a large PNG takes a while to encode. */
export const BACKSIDE_CAPTURE_DELAY_MS = 200;

/**
 * The print image of the current text box, made again (debounced) whenever
 * the box, text, size or resolution changes. `flush` makes the pending image
 * at once and answers the image in force afterwards.
 */
export function useBacksideImage(canvasWidth: number, canvasHeight: number, textBox: BacksideTextBox, pixelRatio: number) {
  const [imageUrl, setImageUrl] = useState<string | null>(null);
  const generation = useRef(0);
  const latestUrl = useRef<string | null>(null);
  const pending = useRef<(() => Promise<string | null>) | null>(null);
  const { x, y, width, height, text, isPlaceholder, padding, fontSizePx } = textBox;

  useEffect(() => {
    if (!(canvasWidth > 0) || !(canvasHeight > 0)) return;
    const mine = ++generation.current;
    const box = { x, y, width, height, text, isPlaceholder, padding, fontSizePx };
    let running: Promise<string | null> | null = null;
    const make = () => {
      running ??= renderBacksideImage(canvasWidth, canvasHeight, box, pixelRatio).then(
        (blob) => {
          if (generation.current !== mine) return latestUrl.current;
          const url = URL.createObjectURL(blob);
          if (latestUrl.current) URL.revokeObjectURL(latestUrl.current);
          latestUrl.current = url;
          setImageUrl(url);
          return url;
        },
        () => latestUrl.current,
      );
      return running;
    };
    pending.current = make;
    const timer = setTimeout(() => void make(), BACKSIDE_CAPTURE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [canvasWidth, canvasHeight, x, y, width, height, text, isPlaceholder, padding, fontSizePx, pixelRatio]);

  useEffect(
    () => () => {
      generation.current += 1;
      if (latestUrl.current) URL.revokeObjectURL(latestUrl.current);
      latestUrl.current = null;
    },
    [],
  );

  const flush = useCallback(async () => (pending.current ? pending.current() : latestUrl.current), []);
  return { imageUrl, flush };
}
