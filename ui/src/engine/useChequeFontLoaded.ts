// Texts are measured and drawn in the cheque face, so it is loaded first; the
// count goes up each time it has been, so a layout that measured in a
// fallback face is worked out again.

import { useEffect, useState } from 'react';
import { ensureChequeFont } from './measure';

export function useChequeFontLoaded(texts: readonly string[]): number {
  const [loads, setLoads] = useState(0);
  const key = texts.join('\u0000');
  useEffect(() => {
    let live = true;
    void ensureChequeFont(key.split('\u0000')).then(() => {
      if (live) setLoads((n) => n + 1);
    });
    return () => {
      live = false;
    };
  }, [key]);
  return loads;
}
