import { useEffect, useState } from 'react';

/** The window's inner height, followed through resizes and full-screen changes. */
export function useWindowHeight(fallback = 800): number {
  const [height, setHeight] = useState(() => (typeof window === 'undefined' ? fallback : window.innerHeight));
  useEffect(() => {
    const update = () => setHeight(window.innerHeight);
    update();
    window.addEventListener('resize', update);
    return () => window.removeEventListener('resize', update);
  }, []);
  return height;
}
