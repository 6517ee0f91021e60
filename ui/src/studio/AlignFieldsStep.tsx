// Step 2 of the template wizard: the printable field boxes over the corrected
// cheque image, dragged into place and resized by their corners, with the
// template's font size and which fields print.

import { MinusIcon, PlusIcon } from 'lucide-react';
import { Image as KonvaImage, Layer, Stage } from 'react-konva';
import type { TemplateField } from '@/engine/types';
import { Button, Checkbox, Label } from '@/kit';
import { FIELD_MIN_WIDTH_PX, alignStage, alignStageWidth, minimumFieldHeight, stepFontSize } from './alignFieldsRules';
import { FieldBoxLayer } from './FieldBoxLayer';
import type { ProcessedChequeImage } from './processedChequeImage';
import { StepCard } from './StepCard';
import { StepSummaryBar } from './StepSummaryBar';
import { useMeasuredWidth } from './useMeasuredWidth';
import { useProxiedImage } from './useProxiedImage';

export interface AlignFieldsStepProps {
  image: ProcessedChequeImage;
  fields: TemplateField[];
  fontSize: number;
  previewValues: Record<string, string>;
  isComplete: boolean;
  onFieldsChange: (fields: TemplateField[]) => void;
  onFontSizeChange: (fontSize: number) => void;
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

function AlignFieldsEditor({ image, fields, fontSize, previewValues, onFieldsChange, onFontSizeChange, onContinue }: AlignFieldsStepProps) {
  const [measure, boxWidth] = useMeasuredWidth(720);
  const stage = alignStage(alignStageWidth(boxWidth), image);
  const minimumHeight = minimumFieldHeight(fontSize, stage.scale);
  const loaded = useProxiedImage(image.url);

  return (
    <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_280px]">
      <div ref={measure} data-stage="align-fields" className="min-w-0 overflow-x-auto rounded-3xl bg-white p-0 shadow-surface-md">
        <Stage width={stage.width} height={stage.height}>
          <Layer>
            {loaded && <KonvaImage name="cheque-image" image={loaded} x={0} y={0} width={stage.width} height={stage.height} />}
            <FieldBoxLayer
              fields={fields}
              stage={stage}
              fontSizeOf={() => fontSize}
              textOf={(field) => previewValues[field.key] ?? ''}
              minimumSizeOf={() => ({ width: FIELD_MIN_WIDTH_PX, height: minimumHeight })}
              onFieldsChange={onFieldsChange}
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
        <ul className="grid gap-2">
          {fields.map((field, index) => {
            const id = `field-visible-${index}`;
            return (
              <li key={`${field.key}-${index}`} className="flex items-center justify-between gap-3 text-sm">
                <Label htmlFor={id}>{field.label}</Label>
                <Checkbox
                  id={id}
                  checked={field.visible}
                  aria-label={`${field.visible ? 'Hide' : 'Show'} ${field.label}`}
                  onCheckedChange={(checked) => onFieldsChange(fields.map((f, i) => (i === index ? { ...f, visible: checked === true } : f)))}
                />
              </li>
            );
          })}
        </ul>
        <Button onClick={onContinue}>Continue</Button>
      </aside>
    </div>
  );
}
