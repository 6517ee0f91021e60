// The three stacked steps of making or editing a cheque template: prepare the
// image and its size, align the printable fields, name and save. The state
// and its rules live in wizardRules; this component renders them and wires
// the data layer's writes.

import { AnimatePresence } from 'motion/react';
import { useEffect, useMemo, useReducer, useRef } from 'react';
import {
  readAccountRecord,
  readRuntimeConfig,
  useCreateChequeTemplateMutation,
  useDeleteUploadMutation,
  useUpdateChequeTemplateMutation,
  useUploadImageMutation,
} from '@/data';
import { AlignFieldsStep } from './AlignFieldsStep';
import { ChequeLayoutStep } from './ChequeLayoutStep';
import { focusFieldById } from './focusFieldById';
import { runTemplateSave } from './saveTemplate';
import { SaveTemplateStep } from './SaveTemplateStep';
import {
  availableBanks,
  initialWizardState,
  mentionsSafetyPassword,
  resolvePreviewValues,
  saveRefusal,
  splittingWidth,
  stepOneImageMetadata,
  stepOneImageUrl,
  wizardReducer,
  wizardSteps,
  type WizardBank,
  type WizardInitialTemplate,
  type WizardMode,
} from './wizardRules';

export interface TemplateWizardProps {
  banks: readonly WizardBank[];
  initialError?: string | null;
  mode?: WizardMode;
  initialTemplate?: WizardInitialTemplate;
  initialBankId?: string;
  onSaved: () => Promise<unknown> | void;
}

/**
 * Object URLs the wizard held are revoked once it holds them no longer, and
 * when it closes. The close is checked a turn later: a development remount
 * runs the clean-up and the set-up again at once, and must not lose the image.
 */
function useRevokedWhenReplaced(urls: ReadonlyArray<string | null | undefined>) {
  const held = useRef<string[]>([]);
  const mounted = useRef(false);
  const current = urls.filter((url): url is string => typeof url === 'string' && url.startsWith('blob:'));
  const signature = current.join('\n');
  useEffect(() => {
    for (const url of held.current) if (!current.includes(url)) URL.revokeObjectURL(url);
    held.current = current;
    // `current` is derived from `signature`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [signature]);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      setTimeout(() => {
        if (!mounted.current) for (const url of held.current) URL.revokeObjectURL(url);
      }, 0);
    };
  }, []);
}

export function TemplateWizard({ banks, initialError, mode = 'create', initialTemplate, initialBankId, onSaved }: TemplateWizardProps) {
  const [state, dispatch] = useReducer(wizardReducer, undefined, () =>
    initialWizardState({
      mode,
      initialTemplate,
      initialBankId,
      safetyPasswordRequired: readAccountRecord()?.safetyPasswordRequired === true,
    }),
  );
  const offered = useMemo(() => availableBanks(banks, state.bankId), [banks, state.bankId]);
  const width = splittingWidth(state, initialTemplate);
  const previewValues = useMemo(
    () =>
      resolvePreviewValues({
        values: state.previewValues,
        fields: state.fields,
        fontSize: state.fontSize,
        currency: state.currency,
        decimalPlaces: state.decimalPlaces,
        width,
      }),
    [state.previewValues, state.fields, state.fontSize, state.currency, state.decimalPlaces, width],
  );
  const steps = wizardSteps(state);
  useRevokedWhenReplaced([state.processedImage?.url, state.originalImage?.url]);

  const metadata = stepOneImageMetadata(state);
  const metadataKey = metadata ? [metadata.width, metadata.height, metadata.dpiX, metadata.dpiY].join(':') : '';
  // One object per value, so the editor's effects do not restart on every render.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const stableMetadata = useMemo(() => metadata, [metadataKey]);

  const upload = useUploadImageMutation();
  const removeUpload = useDeleteUploadMutation();
  const createTemplate = useCreateChequeTemplateMutation();
  const updateTemplate = useUpdateChequeTemplateMutation();
  // A second press in the same turn, before the button shows it is saving.
  const saving = useRef(false);

  const save = async () => {
    if (!state.processedImage || saving.current) return;
    const refusal = saveRefusal(state, { privateDeployment: readRuntimeConfig().mode === 'private' });
    if (refusal) {
      dispatch({ type: 'save-refused', message: refusal.message });
      if (refusal.focusId) focusFieldById(refusal.focusId);
      return;
    }
    saving.current = true;
    dispatch({ type: 'save-started' });
    const outcome = await runTemplateSave(
      { state, banks: offered, templateId: initialTemplate?.id },
      {
        uploadImage: async (file) => (await upload.mutateAsync({ file, assetType: 'cheque-template-image' })).upload,
        deleteUpload: (key) => removeUpload.mutateAsync(key),
        createTemplate: (template, safetyPassword) => createTemplate.mutateAsync({ template, safetyPassword }),
        updateTemplate: (templateId, template, safetyPassword) =>
          updateTemplate.mutateAsync({ templateId, template, safetyPassword }),
        onSaved,
      },
    );
    if (!outcome.saved) {
      dispatch({ type: 'save-failed', message: outcome.message });
      if (mentionsSafetyPassword(outcome.message)) focusFieldById('safety-password');
    }
    saving.current = false;
    dispatch({ type: 'save-ended' });
  };

  return (
    <div className="grid gap-6" data-testid="template-wizard">
      {initialError && (
        <div role="alert" className="rounded-2xl border border-destructive/30 bg-destructive/10 px-4 py-3 text-sm text-destructive">
          {initialError}
        </div>
      )}
      <AnimatePresence initial={false}>
        <ChequeLayoutStep
          key="layout"
          initialImageUrl={stepOneImageUrl(state, initialTemplate)}
          initialImageMetadata={stableMetadata}
          isComplete={state.stepOneComplete}
          processedImage={state.processedImage}
          printGeometry={state.printGeometry}
          printableFontSize={state.fontSize}
          onPreviewChange={(image) => dispatch({ type: 'preview-changed', image })}
          onUserChange={(change) => dispatch({ type: 'step-one-changed', change })}
          onContinue={() => dispatch({ type: 'continue-step', step: 1 })}
          onEdit={() => dispatch({ type: 'edit-step', step: 1 })}
          onPrintGeometryChange={(geometry) => dispatch({ type: 'print-geometry-typed', geometry })}
        />
        {steps.showAlign && state.processedImage && (
          <AlignFieldsStep
            key="align"
            image={state.processedImage}
            fields={state.fields}
            fontSize={state.fontSize}
            previewValues={previewValues}
            currency={state.currency}
            isComplete={state.stepTwoComplete}
            onFieldsChange={(fields) => dispatch({ type: 'fields-changed', fields })}
            onFontSizeChange={(fontSize) => dispatch({ type: 'font-size-changed', fontSize })}
            onCurrencyChange={(currency) => dispatch({ type: 'currency-chosen', currency })}
            onContinue={() => dispatch({ type: 'continue-step', step: 2 })}
            onEdit={() => dispatch({ type: 'edit-step', step: 2 })}
          />
        )}
        {steps.showSave && (
          <SaveTemplateStep key="save" state={state} banks={offered} previewValues={previewValues} dispatch={dispatch} onSave={() => void save()} />
        )}
      </AnimatePresence>
    </div>
  );
}
