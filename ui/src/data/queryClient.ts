import { QueryClient } from '@tanstack/react-query';

/**
 * networkMode 'always': the host's own workstation talks to 127.0.0.1 and must
 * keep working when the LAN or Wi-Fi drops, which the browser reports as
 * "offline" and TanStack would otherwise answer by pausing every request.
 * Query functions never take TanStack's abort signal: an aborted fetch would
 * read as an unreachable Private host.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: 60_000, retry: 1, refetchOnWindowFocus: false, networkMode: 'always' },
      mutations: { retry: 0, networkMode: 'always' },
    },
  });
}

/** The page's one query cache, created at load. */
export const queryClient = createQueryClient();
