// The settings screen alone, on the stored account record, with the root's
// record update (store, then start the screen afresh when its identity changes).

import '@/kit/theme.css';
import { QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Toaster } from 'sonner';
import { createQueryClient, readAccountRecord, storeAccountRecord, type AccountRecord } from '@/data';
import { SettingsScreen } from '@/settings';

const client = createQueryClient();

function SettingsOnly() {
  const [record, setRecord] = useState<AccountRecord | undefined>(() => readAccountRecord());
  if (!record) return <p>No account record.</p>;
  return (
    <SettingsScreen
      key={`${String(record.accountId)}:${String(record.companyAddress)}:${String(record.companyLogoUrl)}`}
      registration={record}
      onLogout={() => setRecord(undefined)}
      onRegistrationUpdated={(next) => setRecord(storeAccountRecord(next))}
    />
  );
}

createRoot(document.getElementById('root')!).render(
  <QueryClientProvider client={client}>
    <SettingsOnly />
    <Toaster />
  </QueryClientProvider>,
);
