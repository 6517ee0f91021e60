import { PrinterIcon, SaveIcon } from 'lucide-react';
import { useState } from 'react';
import { toast } from 'sonner';
import { mutationErrorMessage } from '@/data';
import { readStoredPrintPreferences, savePrintPreferences } from '@/engine/print-preferences';
import type { PrintAlignment, PrintOrientation, PrintPreferences } from '@/engine/types';
import {
  Button,
  Card,
  CardContent,
  CardHeader,
  CardTitle,
  Checkbox,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
} from '@/kit';
import { alignmentOptions, alignmentPicture, orientationOptions } from './printAlignmentPreview';

/** The panel's edits; a select stands empty until something is chosen or stored. */
interface Draft {
  orientation: PrintOrientation | '';
  alignment: PrintAlignment | '';
  flipHorizontal: boolean;
  flipVertical: boolean;
}

const NOTHING_SET: Draft = { orientation: '', alignment: '', flipHorizontal: false, flipVertical: false };

export const NOTHING_SET_NOTE =
  'No print alignment has been set on this computer yet: each cheque prints as drawn, where its template places it (the studio centres it on the page), as shown.';
export const SAVE_WAITS_NOTE = 'Choose an orientation and a position to save.';

const complete = (draft: Draft): draft is PrintPreferences => draft.orientation !== '' && draft.alignment !== '';

const samePreferences = (a: Draft, b: Draft) =>
  a.orientation === b.orientation &&
  a.alignment === b.alignment &&
  a.flipHorizontal === b.flipHorizontal &&
  a.flipVertical === b.flipVertical;

interface OptionSelectProps<T extends string> {
  id: string;
  label: string;
  placeholder: string;
  value: T | '';
  options: readonly { value: T; label: string }[];
  onChange: (value: T) => void;
}

// A labelled select over one of the print option tables.
function OptionSelect<T extends string>({ id, label, placeholder, value, options, onChange }: OptionSelectProps<T>) {
  return (
    <div className="grid gap-2">
      <Label htmlFor={id}>{label}</Label>
      <Select value={value} onValueChange={(next) => onChange(next as T)}>
        <SelectTrigger id={id} className="w-full">
          <SelectValue placeholder={placeholder} />
        </SelectTrigger>
        <SelectContent>
          {options.map((option) => (
            <SelectItem key={option.value} value={option.value}>
              {option.label}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </div>
  );
}

export function PrintAlignmentPanel() {
  // Nothing stored is shown as such: printing then follows each template, not a default of this panel.
  const [saved, setSaved] = useState<PrintPreferences | null>(readStoredPrintPreferences);
  const [edited, setEdited] = useState<Draft>(saved ?? NOTHING_SET);
  const [justSaved, setJustSaved] = useState(false);
  const changed = !samePreferences(edited, saved ?? NOTHING_SET);
  const saveable = changed && complete(edited);
  const edit = (patch: Partial<Draft>) => setEdited((current) => ({ ...current, ...patch }));
  // What the paper gets: the edited choice once it is whole, else what printing does now.
  const picture = alignmentPicture(complete(edited) ? edited : saved);

  const save = () => {
    if (!complete(edited)) return;
    let record: PrintPreferences;
    try {
      record = savePrintPreferences(edited);
    } catch (failure) {
      // Nothing was kept: the edits stay, so the user can try again.
      toast.error(mutationErrorMessage(failure, 'Failed to save print settings.'));
      return;
    }
    setSaved(record);
    setEdited(record);
    setJustSaved(true);
  };
  const reset = () => {
    setEdited(saved ?? NOTHING_SET);
    setJustSaved(false);
  };

  return (
    <Card data-slot="print-alignment-panel">
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <PrinterIcon aria-hidden="true" className="size-4" />
          Print Alignment
        </CardTitle>
      </CardHeader>
      <CardContent className="grid gap-6 md:grid-cols-[minmax(0,1fr)_minmax(0,19rem)]">
        <div className="grid min-w-0 content-start gap-4">
          <div className="grid gap-4 sm:grid-cols-2">
            <OptionSelect
              id="print-orientation"
              label="Orientation"
              placeholder="Select orientation"
              value={edited.orientation}
              options={orientationOptions}
              onChange={(orientation) => edit({ orientation })}
            />
            <OptionSelect
              id="print-alignment"
              label="Position"
              placeholder="Select alignment"
              value={edited.alignment}
              options={alignmentOptions}
              onChange={(alignment) => edit({ alignment })}
            />
            <div className="grid gap-2">
              <Label>Horizontal flip</Label>
              <Label className="flex items-center gap-2 font-normal">
                <Checkbox
                  checked={edited.flipHorizontal}
                  onCheckedChange={(state) => edit({ flipHorizontal: state === true })}
                />
                Flip horizontally
              </Label>
            </div>
            <div className="grid gap-2">
              <Label>Vertical flip</Label>
              <Label className="flex items-center gap-2 font-normal">
                <Checkbox
                  checked={edited.flipVertical}
                  onCheckedChange={(state) => edit({ flipVertical: state === true })}
                />
                Flip vertically
              </Label>
            </div>
          </div>
          {saved === null ? (
            <p data-slot="print-alignment-unset" className="text-sm text-muted-foreground">
              {NOTHING_SET_NOTE}
            </p>
          ) : null}
          <div className="flex flex-wrap items-center justify-end gap-2">
            {changed && !saveable ? (
              <span id="print-alignment-save-waits" className="text-sm text-muted-foreground">
                {SAVE_WAITS_NOTE}
              </span>
            ) : null}
            {justSaved && !changed ? (
              <span role="status" className="text-sm text-emerald-700">
                Print alignment settings saved
              </span>
            ) : null}
            <Button variant="outline" disabled={!changed} onClick={reset}>
              Reset
            </Button>
            <Button disabled={!saveable} onClick={save} aria-describedby={changed && !saveable ? 'print-alignment-save-waits' : undefined}>
              <SaveIcon aria-hidden="true" />
              Save print settings
            </Button>
          </div>
        </div>
        <div className="w-full max-w-[19rem] justify-self-center md:justify-self-end">
          <div
            data-slot="print-alignment-sheet"
            className="relative w-full overflow-hidden rounded-md border border-border bg-white shadow-surface-md"
            style={{ aspectRatio: '210 / 297' }}
          >
            <div
              data-slot="print-alignment-box"
              className="absolute"
              style={picture.box}
            >
              <div
                data-slot="print-alignment-face"
                className="absolute flex items-center justify-center rounded-lg border border-theme-300 bg-theme-50 text-xs font-bold tracking-widest text-theme-700 uppercase"
                style={{ transformOrigin: 'center', ...picture.face }}
              >
                Cheque
              </div>
            </div>
          </div>
        </div>
      </CardContent>
    </Card>
  );
}
