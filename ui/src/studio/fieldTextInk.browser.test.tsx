import '@/kit/theme.css';

import { cleanup, render } from '@testing-library/react';
import Konva from 'konva';
import { page } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { planChequeFields } from '@/engine/field-plan';
import { ensureChequeFont } from '@/engine/measure';
import { renderChequePng } from '@/engine/render-png';
import { GLYPH_POINT_SIZES, glyphCheque, inkMismatches, pictureOf, pictureOfImage } from '@/engine/testing/textInk';
import type { ChequeTemplate, JobCheque, TemplateField } from '@/engine/types';
import { AlignFieldsStep } from './AlignFieldsStep';
import { defaultTemplateFields } from './templateFields';
import { TemplateOverrideEditor } from './TemplateOverrideEditor';
import { stageNamed, stageTextCanvas } from './testing/konvaStages';
import { plainImageUrl } from './testing/plainImage';

afterEach(cleanup);

// The field editors draw each sample with Konva over the cheque image. Held
// against the printed raster of the same texts in the same boxes, pixel by
// pixel: tight boxes (19 image pixels high) whose texts' descenders and
// ascenders reach past them at every size the editors offer.
const tightBoxes: Record<string, Partial<TemplateField>> = {
  crossing: { x: 0.08, y: 0.16, width: 0.28, height: 0.08, visible: true },
  memo: { x: 0.05, y: 0.6, width: 0.9, height: 0.08, visible: true },
  payee: { x: 0.05, y: 0.4, width: 0.6, height: 0.08, visible: true },
};

function tightFields(keys: readonly string[]): TemplateField[] {
  return defaultTemplateFields().map((field) => (keys.includes(field.key) ? { ...field, ...tightBoxes[field.key] } : { ...field, visible: false }));
}

/** The stage's texts at twice its size against the print of the same cheque. */
async function mismatchesOnStage(stage: Konva.Stage, template: ChequeTemplate, cheque: JobCheque): Promise<string[]> {
  const raster = await pictureOfImage(await renderChequePng({ template, cheque, includeBackgroundImage: false }));
  const drawn = pictureOf(stageTextCanvas(stage, 2));
  const plan = planChequeFields(template, cheque, null);
  return inkMismatches({ picture: raster, scale: 3 }, { picture: drawn, scale: (2 * stage.width()) / template.imageWidth }, plan, template.imageWidth);
}

/** The wizard's stage has no name: it is the one inside the step's stage element. */
function alignStage(): Konva.Stage | undefined {
  const host = document.querySelector('[data-stage="align-fields"]');
  return host ? Konva.stages.find((candidate) => host.contains(candidate.container())) : undefined;
}

const editorTemplate = (fields: TemplateField[], points: number): ChequeTemplate => ({
  id: 't1',
  name: 'Harbour Current Account',
  imageUrl: plainImageUrl(560, 238, '#f6f0de'),
  imageWidth: 560,
  imageHeight: 238,
  fontSize: points,
  currency: 'AED',
  decimalPlaces: 2,
  fields,
});

describe('the field editors against the print', () => {
  it.each(GLYPH_POINT_SIZES)('the studio’s field step shows every glyph the paper prints at %i pt', async (points) => {
    await ensureChequeFont([glyphCheque.crossing, glyphCheque.memo]);
    const fields = tightFields(['crossing', 'memo']);
    render(
      <div style={{ width: 720 }}>
        <AlignFieldsStep
          image={{ url: plainImageUrl(560, 238, '#f6f0de'), width: 560, height: 238 }}
          fields={fields}
          fontSize={points}
          previewValues={{ crossing: glyphCheque.crossing, memo: glyphCheque.memo }}
          currency="AED"
          isComplete={false}
          onFieldsChange={() => undefined}
          onFontSizeChange={() => undefined}
          onCurrencyChange={() => undefined}
          onContinue={() => undefined}
          onEdit={() => undefined}
        />
      </div>,
    );
    await vi.waitFor(() => expect(alignStage()?.findOne('.field-text')).toBeTruthy());
    expect(await mismatchesOnStage(alignStage()!, editorTemplate(fields, points), glyphCheque)).toEqual([]);
  });

  // The override editor shows its own samples: "A/C Payee" and "Payee Name" both reach below a tight box.
  it.each(GLYPH_POINT_SIZES)('the override editor shows every glyph the paper prints at %i pt', async (points) => {
    await page.viewport(1600, 1000);
    const template = editorTemplate(tightFields(['crossing', 'payee']), points);
    const samples = { ...glyphCheque, crossing: 'A/C Payee', payee: 'Payee Name' };
    await ensureChequeFont([samples.crossing, samples.payee]);
    render(<TemplateOverrideEditor open onOpenChange={() => undefined} template={template} onApply={() => undefined} onReset={() => undefined} />);
    await vi.waitFor(() => expect(stageNamed('override-editor').findOne('.field-text')).toBeTruthy());
    expect(await mismatchesOnStage(stageNamed('override-editor'), template, samples)).toEqual([]);
  });
});
