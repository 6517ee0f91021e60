import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { StrictMode, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { ensureChequeFont } from '@/engine';
import { queryClient as pageQueryClient, runStorageMigration } from '@/data';
import { STORAGE_FULL } from '@/platform/storage';
import { AppRoot } from './AppRoot';
import { STORAGE_FULL_REASON, STORAGE_REFUSED_REASON, StorageNotice } from './StorageNotice';
import { ThemeProvider } from './ThemeProvider';

export function AppProviders({ client, children }: { client: QueryClient; children: ReactNode }) {
  return (
    <QueryClientProvider client={client}>
      <ThemeProvider>
        {children}
      </ThemeProvider>
    </QueryClientProvider>
  );
}

/** The migration's failure as the user reads it; null when storage took the write. */
function migrateStorage(): string | null {
  try {
    runStorageMigration();
    return null;
  } catch (failure) {
    // A web view that refuses its storage must still show the page: readers
    // already fall back to defaults, and the notice says what is not kept.
    console.error('Failed to migrate local storage.', failure);
    return failure instanceof Error && failure.message === STORAGE_FULL ? STORAGE_FULL_REASON : STORAGE_REFUSED_REASON;
  }
}

/** Once per page load: storage first, the cheque face before the first render measures text. */
export async function bootPage(element: HTMLElement): Promise<void> {
  const storageProblem = migrateStorage();
  try {
    await ensureChequeFont();
  } catch (failure) {
    // The page still works without the face; cheque texts then measure in a fallback.
    console.error('Failed to load the cheque font.', failure);
  }
  createRoot(element).render(
    <StrictMode>
      <AppProviders client={pageQueryClient}>
        <AppRoot />
        {storageProblem !== null ? <StorageNotice reason={storageProblem} /> : null}
      </AppProviders>
    </StrictMode>,
  );
}
