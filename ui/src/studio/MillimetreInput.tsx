// One physical length of the cheque, typed in millimetres.

import { useId, useState } from 'react';
import { Input } from '@/kit/input';
import { Label } from '@/kit/label';
import { MILLIMETRE_INPUT_LIMIT, millimetreInputValue } from './printGeometry';

export interface MillimetreInputProps {
  label: string;
  value: number;
  onChange: (millimetres: number) => void;
}

/**
 * The typed text stays on screen while it still reads as the value (so "12."
 * on its way to "12.5", or a cleared field, is not rewritten under the
 * cursor); a value set from elsewhere, or one the input clamped, shows as the
 * value.
 */
function shownText(typed: string | null, value: number): string {
  if (typed === null) return String(value);
  const reads = typed.trim() === '' ? 0 : Number(typed);
  return reads === value ? typed : String(value);
}

export function MillimetreInput({ label, value, onChange }: MillimetreInputProps) {
  const id = useId();
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <div className="grid gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      <Input
        id={id}
        type="number"
        min="0"
        max={String(MILLIMETRE_INPUT_LIMIT)}
        step="0.01"
        inputMode="decimal"
        value={shownText(typed, value)}
        onChange={(event) => {
          const text = event.currentTarget.value;
          setTyped(text);
          onChange(millimetreInputValue(text));
        }}
      />
    </div>
  );
}
