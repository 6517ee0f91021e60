// Step 2 of the template wizard: the printable field boxes over the corrected
// cheque image, dragged into place and resized by their corners, with the
// template's font size, the currency its amount is spelled in, and which
// fields print. Each box shows its sample as the print lays it out.

import { MinusIcon, PlusIcon } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Image as KonvaImage, Layer, Stage } from 'react-konva';
import type { TemplateField } from '@/engine/types';
import { CurrencySelect } from '@/inputs/CurrencySelect';
import { Button, Checkbox, Label } from '@/kit';
import { FIELD_MIN_WIDTH_PX, alignStage, alignStageWidth, minimumFieldHeight, stepFontSize } from './alignFieldsRules';
import { FieldBoxLayer } from './FieldBoxLayer';
import { FieldPickButton } from './FieldPickButton';
import type { ProcessedChequeImage } from './processedChequeImage';
import { fitWarning, planSampleFields } from './samplePlan';
import { StepCard } from './StepCard';
import { StepSummaryBar } from './StepSummaryBar';
import { useChequeFontLoaded } from '@/engine/useChequeFontLoaded';
import { useMeasuredWidth } from './useMeasuredWidth';
import { useProxiedImage } from './useProxiedImage';

export interface AlignFieldsStepProps {
  image: ProcessedChequeImage;
  fields: TemplateField[];
  fontSize: number;
  previewValues: Record<string, string>;
  /** The template's currency: the amount in words is spelled in it. */
  currency: string;
  isComplete: boolean;
  onFieldsChange: (fields: TemplateField[]) => void;
  onFontSizeChange: (fontSize: number) => void;
  onCurrencyChange: (currency: string) => void;
  onContinue: () => void;
  onEdit: () => void;
}

export function AlignFieldsStep(props: AlignFieldsStepProps) {
  return (
    <StepCard step={2} title="Align printable texts" description="Drag the printable fields to align them with the cheque layout.">
      {props.isComplete ? <StepSummaryBar label="Printable texts aligned" onEdit={props.onEdit} /> : <AlignFieldsEditor {...props} />}
    </StepCard>
  );
}

function AlignFieldsEditor({
  image,
  fields,
  fontSize,
  previewValues,
  currency,
  onFieldsChange,
  onFontSizeChange,
  onCurrencyChange,
  onContinue,
}: AlignFieldsStepProps) {
  const [measure, boxWidth] = useMeasuredWidth(720);
  const stage = alignStage(alignStageWidth(boxWidth), image);
  const minimumHeight = minimumFieldHeight(fontSize, stage.scale);
  const loaded = useProxiedImage(image.url);
  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const fontLoads = useChequeFontLoaded(Object.values(previewValues));
  const plan = useMemo(
    () => planSampleFields({ fields, imageWidth: image.width, imageHeight: image.height, fontSize }, previewValues),
    // The font's arrival changes what the plan measures.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [fields, image.width, image.height, fontSize, previewValues, fontLoads],
  );

  return (
    <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_280px]">
      <div ref={measure} data-stage="align-fields" className="min-w-0 overflow-x-auto rounded-3xl bg-white p-0 shadow-surface-md">
        <Stage width={stage.width} height={stage.height}>
          <Layer>
            {loaded && <KonvaImage name="cheque-image" image={loaded} x={0} y={0} width={stage.width} height={stage.height} />}
            <FieldBoxLayer
              fields={fields}
              stage={stage}
              plan={plan}
              minimumSizeOf={() => ({ width: FIELD_MIN_WIDTH_PX, height: minimumHeight })}
              onFieldsChange={onFieldsChange}
              selectedKey={selectedKey}
              onSelect={setSelectedKey}
            />
          </Layer>
        </Stage>
      </div>
      <aside className="grid content-start gap-4 rounded-3xl bg-muted/40 p-4">
        <div className="flex items-center justify-between gap-2">
          <span className="text-sm font-medium">Font size</span>
          <div className="flex items-center gap-2">
            <Button variant="outline" size="icon-sm" aria-label="Decrease font size" onClick={() => onFontSizeChange(stepFontSize(fontSize, -1))}>
              <MinusIcon aria-hidden="true" />
            </Button>
            <span data-testid="font-size" className="min-w-12 text-center text-sm tabular-nums">
              {fontSize} pt
            </span>
            <Button variant="outline" size="icon-sm" aria-label="Increase font size" onClick={() => onFontSizeChange(stepFontSize(fontSize, 1))}>
              <PlusIcon aria-hidden="true" />
            </Button>
          </div>
        </div>
        <div className="flex items-center justify-between gap-2">
          <Label htmlFor="align-currency">Default Currency</Label>
          <CurrencySelect id="align-currency" value={currency} onChange={onCurrencyChange} triggerClassName="w-28" />
        </div>
        <ul className="grid gap-2" aria-label="Printable fields">
          {fields.map((field, index) => {
            const id = `field-visible-${index}`;
            const planned = field.visible ? plan.find((candidate) => candidate.key === field.key) : undefined;
            const warning = planned ? fitWarning(planned) : null;
            const selected = field.visible && field.key === selectedKey;
            return (
              <li key={`${field.key}-${index}`} className="grid gap-0.5 text-sm">
                <div className="flex items-center justify-between gap-3">
                  <FieldPickButton
                    selected={selected}
                    disabled={!field.visible}
                    describedBy={warning ? `${id}-fit` : undefined}
                    onPick={() => setSelectedKey(field.key)}
                  >
                    {field.label}
                  </FieldPickButton>
                  <Checkbox
                    id={id}
                    checked={field.visible}
                    aria-label={`${field.visible ? 'Hide' : 'Show'} ${field.label}`}
                    onCheckedChange={(checked) => onFieldsChange(fields.map((f, i) => (i === index ? { ...f, visible: checked === true } : f)))}
                  />
                </div>
                {warning ? (
                  <p id={`${id}-fit`} className="text-xs text-destructive">
                    {warning}
                  </p>
                ) : null}
              </li>
            );
          })}
        </ul>
        <Button onClick={onContinue}>Continue</Button>
      </aside>
    </div>
  );
}
