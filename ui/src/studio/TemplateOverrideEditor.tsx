// The account's own printing adjustments over one cheque template: field
// boxes moved and resized on the cheque, font sizes, letter case, the date
// format and which fields print. Nothing is saved here: "Apply" and "Reset"
// hand the result to the opener, any other close drops the edits.

import { MinusIcon, PlusIcon } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Layer, Image as KonvaImage, Stage } from 'react-konva';
import { dateFormatOptions, fieldFontSizePt, type ChequeTemplate, type TemplateField } from '@/engine';
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Switch,
  ToggleGroup,
  ToggleGroupItem,
} from '@/kit';
import { alignStage, alignStageWidth } from './alignFieldsRules';
import { FieldBoxLayer } from './FieldBoxLayer';
import { FieldPickButton } from './FieldPickButton';
import {
  caseOptions,
  cardVisible,
  panelCards,
  setCaseMode,
  setDateFormat,
  setVisible,
  shownDateFormat,
  stepCardFontSize,
  steppedFontSize,
  type PanelCard,
} from './overridePanelRules';
import { overrideSampleTexts } from './overrideSamples';
import { overrideMinimumBox } from './overrideStage';
import { fitWarning, planSampleFields } from './samplePlan';
import { normaliseTemplateFields } from './templateFields';
import { useChequeFontLoaded } from '@/engine/useChequeFontLoaded';
import { useMeasuredWidth } from './useMeasuredWidth';
import { useProxiedImage } from './useProxiedImage';

export interface TemplateOverrideEditorProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The effective template: the stored override already laid over it. */
  template: ChequeTemplate;
  onApply: (template: ChequeTemplate) => void;
  onReset: () => void;
}

/** The openers create the editor only while it is open, so each opening starts from the template as it stands. */
export function TemplateOverrideEditor({ open, onOpenChange, template, onApply, onReset }: TemplateOverrideEditorProps) {
  const [fields, setFields] = useState<TemplateField[]>(() => normaliseTemplateFields(template.fields));
  const [fontSize, setFontSize] = useState(template.fontSize);
  const [measure, containerWidth] = useMeasuredWidth(720);
  const stage = alignStage(alignStageWidth(containerWidth), { width: template.imageWidth, height: template.imageHeight });
  const image = useProxiedImage(open ? template.imageUrl : null);
  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const samples = useMemo(
    () => overrideSampleTexts(fields, template, fontSize),
    [fields, fontSize, template.currency, template.decimalPlaces, template.imageWidth],
  );
  const fontLoads = useChequeFontLoaded(Object.values(samples));
  const plan = useMemo(
    () => planSampleFields({ fields, imageWidth: template.imageWidth, imageHeight: template.imageHeight, fontSize }, samples),
    // The font's arrival changes what the plan measures.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [fields, fontSize, samples, template.imageWidth, template.imageHeight, fontLoads],
  );

  const apply = () => {
    onApply({ ...template, fontSize, fields });
    onOpenChange(false);
  };
  const reset = () => {
    onReset();
    onOpenChange(false);
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="flex max-h-[88vh] w-full max-w-[min(96vw,1440px)] flex-col gap-4 overflow-hidden">
        <DialogHeader>
          <DialogTitle>Edit cheque template</DialogTitle>
          <DialogDescription>Adjust printable field placement for this cheque template.</DialogDescription>
        </DialogHeader>
        <div className="grid min-h-0 flex-1 gap-4 lg:grid-cols-[minmax(0,1fr)_360px]">
          <div ref={measure} data-stage="override-editor" className="min-w-0 overflow-auto rounded-3xl bg-white">
            <Stage name="override-editor" width={stage.width} height={stage.height}>
              <Layer>
                {image ? <KonvaImage name="cheque-image" image={image} width={stage.width} height={stage.height} /> : null}
                <FieldBoxLayer
                  fields={fields}
                  stage={stage}
                  plan={plan}
                  minimumSizeOf={(field) => overrideMinimumBox(field, fontSize, stage.scale)}
                  onFieldsChange={setFields}
                  selectedKey={selectedKey}
                  onSelect={setSelectedKey}
                />
              </Layer>
            </Stage>
          </div>
          <aside className="flex min-h-0 flex-col gap-4">
            <div className="grid min-h-0 gap-4 overflow-y-auto pr-1">
              <section className="grid gap-2">
                <h3 className="text-sm font-medium">Default font size</h3>
                <FontSizeStepper
                  points={fontSize}
                  decreaseLabel="Decrease default font size"
                  increaseLabel="Increase default font size"
                  onStep={(step) => setFontSize((current) => steppedFontSize(current, step))}
                />
              </section>
              <section className="grid gap-2">
                <h3 className="text-sm font-medium">Printable fields</h3>
                {panelCards(fields).map((card) => (
                  <FieldCard
                    key={card.key}
                    card={card}
                    fields={fields}
                    fontSize={fontSize}
                    warnings={card.keys.map((key) => plan.find((planned) => planned.key === key)).map((planned) => (planned ? fitWarning(planned) : null))}
                    selectedKey={selectedKey}
                    onSelect={setSelectedKey}
                    onFieldsChange={setFields}
                  />
                ))}
              </section>
            </div>
            <div className="grid grid-cols-2 gap-2">
              <Button variant="destructive" onClick={reset}>
                Reset
              </Button>
              <Button onClick={apply}>Apply</Button>
            </div>
          </aside>
        </div>
      </DialogContent>
    </Dialog>
  );
}

function FontSizeStepper(props: { points: number; decreaseLabel: string; increaseLabel: string; onStep: (step: 1 | -1) => void }) {
  return (
    <div className="flex items-center gap-2">
      <Button variant="outline" size="icon-sm" aria-label={props.decreaseLabel} onClick={() => props.onStep(-1)}>
        <MinusIcon aria-hidden="true" />
      </Button>
      <span className="min-w-12 text-center text-sm tabular-nums">{props.points} pt</span>
      <Button variant="outline" size="icon-sm" aria-label={props.increaseLabel} onClick={() => props.onStep(1)}>
        <PlusIcon aria-hidden="true" />
      </Button>
    </div>
  );
}

interface FieldCardProps {
  card: PanelCard;
  fields: TemplateField[];
  fontSize: number;
  /** What each field of the card's group says about its text on paper, in the group's order. */
  warnings: (string | null)[];
  selectedKey: string | null;
  onSelect: (key: string) => void;
  onFieldsChange: (fields: TemplateField[]) => void;
}

function FieldCard({ card, fields, fontSize, warnings, selectedKey, onSelect, onFieldsChange }: FieldCardProps) {
  const own = fields.find((field) => field.key === card.key);
  const byKey = (key: string) => fields.find((field) => field.key === key);
  // The card picks the first of its fields that has a box on the stage.
  const pick = card.keys.find((key) => byKey(key)?.visible === true);
  const notes = [...new Set(warnings.filter((warning): warning is string => warning !== null))];
  return (
    <div data-slot="override-field-card" className="grid gap-3 rounded-2xl border border-border p-3">
      <div className="flex items-center justify-between gap-2">
        <FieldPickButton
          selected={pick !== undefined && card.keys.includes(selectedKey ?? '')}
          disabled={pick === undefined}
          onPick={() => {
            if (pick !== undefined) onSelect(pick);
          }}
        >
          <span>{card.title}</span>
        </FieldPickButton>
        {card.key !== 'payee' ? (
          <Switch
            aria-label={`Toggle ${card.title} visibility`}
            checked={cardVisible(fields, card)}
            onCheckedChange={(checked) => onFieldsChange(setVisible(fields, card.keys, checked))}
          />
        ) : null}
      </div>
      {card.key === 'payee'
        ? card.keys.map((key) => {
            const line = byKey(key);
            if (!line) return null;
            return (
              <div key={key} className="flex items-center justify-between gap-2 text-sm">
                <Label>{line.label}</Label>
                <Switch
                  aria-label={`Toggle ${line.label} visibility`}
                  checked={line.visible}
                  onCheckedChange={(checked) => onFieldsChange(setVisible(fields, [key], checked))}
                />
              </div>
            );
          })
        : null}
      {notes.map((note) => (
        <p key={note} className="text-xs text-destructive">
          {note}
        </p>
      ))}
      <FontSizeStepper
        points={fieldFontSizePt(own, fontSize)}
        decreaseLabel={`Decrease ${card.title} font size`}
        increaseLabel={`Increase ${card.title} font size`}
        onStep={(step) => onFieldsChange(stepCardFontSize(fields, card, fontSize, step))}
      />
      {card.key === 'date' ? (
        <Select value={shownDateFormat(fields)} onValueChange={(value) => onFieldsChange(setDateFormat(fields, value))}>
          <SelectTrigger aria-label="Date format" className="w-full">
            <SelectValue placeholder="Date format" />
          </SelectTrigger>
          <SelectContent>
            {dateFormatOptions.map((option) => (
              <SelectItem key={option.value} value={option.value}>
                {option.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      ) : (
        <ToggleGroup
          type="single"
          variant="outline"
          size="sm"
          value={typeof own?.caseMode === 'string' ? own.caseMode : ''}
          onValueChange={(value) => onFieldsChange(setCaseMode(fields, card, value || undefined))}
        >
          {caseOptions.map((option) => (
            <ToggleGroupItem key={option.value} value={option.value} aria-label={option.label} title={option.label}>
              {option.text}
            </ToggleGroupItem>
          ))}
        </ToggleGroup>
      )}
    </div>
  );
}
