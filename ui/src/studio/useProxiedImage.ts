// An image for a canvas: loaded in anonymous cross-origin mode through the
// back end's proxy when it comes from another origin, so the canvas it is
// drawn on stays readable. Only an element loaded for the current address is
// answered; a failed load answers none.

import { useEffect, useState } from 'react';
import { imageProxyUrl } from '@/data/uploads';

export function useProxiedImage(url: string | null | undefined): HTMLImageElement | null {
  const [loaded, setLoaded] = useState<{ url: string; image: HTMLImageElement } | null>(null);
  useEffect(() => {
    if (!url) return;
    const image = new Image();
    image.crossOrigin = 'anonymous';
    image.onload = () => setLoaded({ url, image });
    image.onerror = () => setLoaded(null);
    image.src = imageProxyUrl(url);
    return () => {
      image.onload = null;
      image.onerror = null;
    };
  }, [url]);
  return loaded !== null && loaded.url === url ? loaded.image : null;
}
