import { Suspense, useState } from 'react';
import { lazyScreen } from '@/kit/lazy-screen';
import type { Bank, ChequeTemplate } from '@/data';
import { LoadingScreen } from '@/kit/loading-screen';
import { BankListScreen } from './BankListScreen';
import { BankTemplatesScreen } from './BankTemplatesScreen';

// The studio (its canvas library and its animations) loads with the editor's
// first opening, not with the bank list.
const TemplateEditorPage = lazyScreen(() => import('@/studio/TemplateEditorPage'), 'TemplateEditorPage');

interface EditorTarget {
  bank: Bank;
  template?: ChequeTemplate;
}

export interface TemplatesAndBanksScreenProps {
  /** Arriving from the print flow to make a bank's first template: its editor opens at once. */
  templateFor?: Bank | null;
}

/** The bank list, one bank's templates, or the template editor; leaving the view forgets which. */
export function TemplatesAndBanksScreen({ templateFor = null }: TemplatesAndBanksScreenProps) {
  const [selectedBank, setSelectedBank] = useState<Bank | null>(templateFor);
  const [editorTarget, setEditorTarget] = useState<EditorTarget | null>(templateFor ? { bank: templateFor } : null);

  if (editorTarget) {
    return (
      <Suspense fallback={<LoadingScreen />}>
        <TemplateEditorPage bank={editorTarget.bank} template={editorTarget.template} onBack={() => setEditorTarget(null)} />
      </Suspense>
    );
  }
  if (selectedBank) {
    return (
      <BankTemplatesScreen
        key={selectedBank.id}
        bank={selectedBank}
        onCreateTemplate={(bank) => setEditorTarget({ bank })}
        onEditTemplate={(bank, template) => setEditorTarget({ bank, template })}
        onBack={() => setSelectedBank(null)}
      />
    );
  }
  return (
    <BankListScreen
      onOpenBank={setSelectedBank}
      onAddTemplate={(bank) => {
        // Leaving the editor then lands on that bank's templates.
        setSelectedBank(bank);
        setEditorTarget({ bank });
      }}
    />
  );
}
