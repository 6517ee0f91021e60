// The account's override of one template as an opener of the override editor
// holds it: the stored override, and while a save or reset runs, what was
// applied (or its absence) in its place, so that the page shows the change at
// once. Whatever the answer, the interim value goes and the cache speaks; the
// bank's template list is fetched again, never edited, so it keeps the
// templates as stored.

import { useQuery } from '@tanstack/react-query';
import { useMemo, useRef, useState } from 'react';
import {
  templateOverrideQueries,
  useDeleteTemplateOverrideMutation,
  useSaveTemplateOverrideMutation,
  type ChequeTemplate,
  type TemplateOverride,
} from '@/data';
import { applyTemplateOverride } from '@/engine';

export interface TemplateOverrideOptions {
  /** The bank whose cached template list goes stale with the override. */
  bankId: string;
  /** A reopened saved job keeps its own template and reads no override. */
  fetchOverride?: boolean;
}

export interface TemplateOverrideState {
  /** The template the page shows and prints: `template` with the override laid over it. */
  effectiveTemplate: ChequeTemplate;
  override: TemplateOverride | null;
  /** The editor's "Apply": rejects with the save's failure, after the stored override shows again. */
  apply: (edited: Pick<ChequeTemplate, 'fontSize' | 'fields'>) => Promise<void>;
  /** The editor's "Reset": rejects with the delete's failure, likewise. */
  reset: () => Promise<void>;
}

type Interim = { override: TemplateOverride | null } | null;

export function useTemplateOverride(template: ChequeTemplate, options: TemplateOverrideOptions): TemplateOverrideState {
  const { bankId, fetchOverride = true } = options;
  const stored = useQuery({ ...templateOverrideQueries.detail(template.id), enabled: fetchOverride });
  const save = useSaveTemplateOverrideMutation();
  const remove = useDeleteTemplateOverrideMutation();
  const [interim, setInterim] = useState<Interim>(null);
  // Only the latest write drops the interim value: an earlier one that ends
  // later must not take away what a later apply shows.
  const latest = useRef(0);

  const run = async (shown: TemplateOverride | null, write: () => Promise<unknown>) => {
    const call = ++latest.current;
    setInterim({ override: shown });
    try {
      await write();
    } finally {
      if (latest.current === call) setInterim(null);
    }
  };

  const override = interim ? interim.override : (stored.data?.override ?? null);
  // One object while neither changes: an opener's series and table are worked out from it.
  const effectiveTemplate = useMemo(() => applyTemplateOverride(template, override), [template, override]);

  return {
    effectiveTemplate,
    override,
    apply: (edited) => {
      const next = { templateId: template.id, fontSize: edited.fontSize, fields: edited.fields };
      return run(next, () => save.mutateAsync({ ...next, bankId }));
    },
    reset: () => run(null, () => remove.mutateAsync({ templateId: template.id, bankId })),
  };
}
