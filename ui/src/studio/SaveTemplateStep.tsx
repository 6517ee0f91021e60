// Step 3 of the template wizard: name, bank, currency and decimal places, a
// test preview with editable sample texts on the A4 page, and the save button.

import { LoaderCircleIcon, SaveIcon } from 'lucide-react';
import type { Dispatch } from 'react';
import { CurrencySelect } from '@/inputs/CurrencySelect';
import { DecimalPlacesSelect } from '@/inputs/DecimalPlacesSelect';
import { Button, Input, Label, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/kit';
import { A4PagePreview } from './A4PagePreview';
import { PreviewDatePicker } from './PreviewDatePicker';
import { StepCard } from './StepCard';
import { NO_BANK, saveErrorPlace, type WizardAction, type WizardBank, type WizardState } from './wizardRules';

/** These take their texts from the payee split and the amount in words. */
const DERIVED_KEYS = new Set(['amount_words_line_1', 'amount_words_line_2', 'payee_line_2']);

export interface SaveTemplateStepProps {
  state: WizardState;
  banks: readonly WizardBank[];
  previewValues: Record<string, string>;
  dispatch: Dispatch<WizardAction>;
  onSave: () => void;
}

export function SaveTemplateStep({ state, banks, previewValues, dispatch, onSave }: SaveTemplateStepProps) {
  const place = state.saveError === '' ? null : saveErrorPlace(state.saveError);
  const visible = state.fields.filter((field) => field.visible);
  return (
    <StepCard step={3} title="Save template" description="Optionally choose a bank and save the manual cheque template.">
      <section aria-label="Template settings" className="grid gap-4 rounded-3xl bg-muted/40 p-4 md:grid-cols-2">
        <h3 className="text-sm font-semibold md:col-span-2">Template settings</h3>
        <div className="grid content-start gap-2">
          <Label htmlFor="template-name">Template name</Label>
          <Input
            id="template-name"
            name="name"
            required
            placeholder="Please enter the cheque template name"
            value={state.name}
            aria-invalid={place === 'name' || undefined}
            aria-describedby={place === 'name' ? 'template-name-error' : undefined}
            onChange={(event) => dispatch({ type: 'name-typed', name: event.target.value })}
          />
          {place === 'name' && (
            <p id="template-name-error" role="alert" className="text-sm text-destructive">
              {state.saveError}
            </p>
          )}
        </div>
        <div className="grid content-start gap-2">
          <Label htmlFor="template-bank">
            Bank<span className="font-normal text-muted-foreground"> (optional)</span>
          </Label>
          <Select value={state.bankId === '' ? NO_BANK : state.bankId} onValueChange={(value) => dispatch({ type: 'bank-chosen', value })}>
            <SelectTrigger id="template-bank" className="w-full">
              <SelectValue placeholder="No bank selected" />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={NO_BANK}>No bank selected</SelectItem>
              {banks.map((bank) => (
                <SelectItem key={bank.id} value={bank.id}>
                  {bank.logoUrl ? (
                    <img src={bank.logoUrl} alt="" className="size-5 rounded object-contain" />
                  ) : (
                    <span aria-hidden="true" className="size-5 rounded bg-muted" />
                  )}
                  {bank.name === '' ? bank.id : bank.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        {state.safetyPasswordRequired && (
          <div className="grid content-start gap-2">
            <Label htmlFor="safety-password">Safety password</Label>
            <Input
              id="safety-password"
              type="password"
              autoComplete="current-password"
              placeholder="Enter the license safety password"
              maxLength={128}
              required
              value={state.safetyPassword}
              aria-invalid={place === 'password' || undefined}
              aria-describedby={place === 'password' ? 'safety-password-error' : 'safety-password-help'}
              onChange={(event) => dispatch({ type: 'password-typed', password: event.target.value })}
            />
            {place === 'password' ? (
              <p id="safety-password-error" role="alert" className="text-sm text-destructive">
                {state.saveError}
              </p>
            ) : (
              <p id="safety-password-help" className="text-xs text-muted-foreground">
                Required by this license to save template changes.
              </p>
            )}
          </div>
        )}
        <div className="grid content-start gap-2">
          <Label htmlFor="template-currency">Default Currency</Label>
          <CurrencySelect id="template-currency" value={state.currency} onChange={(currency) => dispatch({ type: 'currency-chosen', currency })} />
        </div>
        <div className="grid content-start gap-2">
          <Label htmlFor="template-decimal-places">Decimal Places</Label>
          <DecimalPlacesSelect
            id="template-decimal-places"
            value={state.decimalPlaces}
            onChange={(decimalPlaces) => dispatch({ type: 'decimal-places-chosen', decimalPlaces })}
            placeholder="Select decimal places"
          />
        </div>
      </section>
      <div className="grid gap-4 lg:grid-cols-[360px_minmax(0,1fr)]">
        <section aria-label="Test preview" className="grid content-start gap-3 rounded-3xl bg-muted/40 p-4">
          <h3 className="text-xs font-semibold tracking-wide">TEST PREVIEW</h3>
          {visible
            .filter((field) => !DERIVED_KEYS.has(field.key))
            .map((field) => {
              const id = `preview-value-${field.key}`;
              const value = state.previewValues[field.key] ?? '';
              const type = (text: string) => dispatch({ type: 'preview-value-typed', key: field.key, value: text });
              return (
                <div key={field.key} className="grid gap-1.5">
                  <Label htmlFor={id}>{field.label}</Label>
                  {field.key === 'date' ? (
                    <PreviewDatePicker id={id} value={value} onChange={type} />
                  ) : (
                    <Input
                      id={id}
                      value={value}
                      inputMode={field.key === 'amount_numbers' ? 'decimal' : undefined}
                      onChange={(event) => type(event.target.value)}
                    />
                  )}
                </div>
              );
            })}
        </section>
        <section aria-label="Cheque text preview" className="grid min-w-0 content-start gap-3 rounded-3xl bg-muted/40 p-4">
          <h3 className="text-sm font-semibold">Cheque text preview</h3>
          <div className="max-h-[72vh] overflow-auto">
            {state.processedImage && (
              <A4PagePreview
                image={state.processedImage}
                printGeometry={state.printGeometry}
                fields={visible}
                fontSize={state.fontSize}
                previewValues={previewValues}
              />
            )}
          </div>
        </section>
      </div>
      {place === 'general' && (
        <div role="alert" className="rounded-2xl border border-destructive/30 bg-destructive/10 px-4 py-3 text-sm text-destructive">
          {state.saveError}
        </div>
      )}
      <div className="flex justify-end">
        <SaveTemplateButton saving={state.saving} onClick={onSave} />
      </div>
    </StepCard>
  );
}

export function SaveTemplateButton({ saving, onClick }: { saving: boolean; onClick: () => void }) {
  return (
    <Button disabled={saving} onClick={onClick}>
      {saving ? <LoaderCircleIcon aria-hidden="true" className="animate-spin" /> : <SaveIcon aria-hidden="true" />}
      {saving ? 'Saving' : 'Save template'}
    </Button>
  );
}
