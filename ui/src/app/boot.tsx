import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { StrictMode, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { ensureChequeFont } from '@/engine';
import { queryClient as pageQueryClient, runStorageMigration } from '@/data';
import { AppRoot } from './AppRoot';
import { AppToaster } from './AppToaster';
import { ThemeProvider } from './ThemeProvider';

export function AppProviders({ client, children }: { client: QueryClient; children: ReactNode }) {
  return (
    <QueryClientProvider client={client}>
      <ThemeProvider>
        {children}
        <AppToaster />
      </ThemeProvider>
    </QueryClientProvider>
  );
}

/** Once per page load: storage first, the cheque face before the first render measures text. */
export async function bootPage(element: HTMLElement): Promise<void> {
  runStorageMigration();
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
      </AppProviders>
    </StrictMode>,
  );
}
