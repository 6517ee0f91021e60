// The cheque's printed width and height.

import { MillimetreInput } from './MillimetreInput';
import type { PrintGeometry } from './printGeometry';

export interface PrintGeometryInputsProps {
  printGeometry: PrintGeometry;
  onChange: (geometry: PrintGeometry) => void;
}

export function PrintGeometryInputs({ printGeometry, onChange }: PrintGeometryInputsProps) {
  return (
    <section data-slot="print-geometry" className="grid content-start gap-3 self-start rounded-xl border border-border p-4">
      <h3 className="text-sm font-semibold">Print geometry</h3>
      <MillimetreInput
        label="Cheque width (mm)"
        value={printGeometry.chequeWidthMm}
        onChange={(chequeWidthMm) => onChange({ ...printGeometry, chequeWidthMm })}
      />
      <MillimetreInput
        label="Cheque height (mm)"
        value={printGeometry.chequeHeightMm}
        onChange={(chequeHeightMm) => onChange({ ...printGeometry, chequeHeightMm })}
      />
    </section>
  );
}
