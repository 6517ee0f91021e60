// The page's one root: which full-window state is shown, which view of the
// shell is active, the selections between views and the account's payees.

import { useQueryClient } from '@tanstack/react-query';
import { Suspense, useCallback, useEffect, useRef, useState } from 'react';
import {
  ApiResponseError,
  PRIVATE_HOST_AVAILABLE_EVENT,
  PRIVATE_HOST_UNAVAILABLE_EVENT,
  clearLocalAccount,
  createPayee,
  deletePayee,
  invalidateCatalogQueries,
  isLocalPrivateHost,
  listPayees,
  readAccountRecord,
  readRuntimeConfig,
  stopPrivateHost,
  storeAccountRecord,
  updatePayee,
  writeRuntimeConfig,
  type AccountRecord,
  type Payee,
  type PayeeInput,
} from '@/data';
import { CATALOG_SYNC_EVENT, abortCatalogSync, type CatalogSyncDetail } from '@/host/catalogSync';
import { CatalogSyncBanner, type CatalogSyncPlacement, type CatalogSyncStatus } from '@/host/CatalogSyncBanner';
import { HostUnavailableScreen } from '@/host/HostUnavailableScreen';
import { parseChangedHostAddress } from '@/host/hostAddress';
import { probe, runStartupSequence, type ProbeAnswer } from '@/host/startup';
import { ActiveView, type ViewActions } from './ActiveView';
import { LoadingScreen } from '@/kit/loading-screen';
import * as moves from './navigation';
import { lazyScreen } from '@/kit/lazy-screen';
import { TestBadge } from './TestBadge';
import { WelcomeScreen, type WelcomeScreenProps } from './WelcomeScreen';
import { UpdatePrompt } from '@/settings/UpdatePrompt';

// The sidebar and its animation library come with the shell, not with the
// welcome card: the first script holds only what the card needs.
const AppSidebar = lazyScreen(() => import('./AppSidebar'), 'AppSidebar');
// The toaster and its library likewise, once there is an account: the
// welcome card raises no toast, and the library (its own stylesheet goes in
// at its load) and the toaster held 0.8 MiB of the web process at rest. A
// toast raised before the toaster shows is shown once it does.
const AppToaster = lazyScreen(() => import('./AppToaster'), 'AppToaster');

export const HOST_RETRY_INTERVAL_MS = 5000;
/**
 * How often a joined workstation asks its host whether it still answers. An
 * idle one sends no request of its own, and would show the host as there
 * long after it stopped sharing.
 */
export const HOST_STATUS_CHECK_INTERVAL_MS = 15_000;

/** What the root calls outside itself; tests hand in their own. */
export interface RootServices {
  runStartupSequence: () => Promise<ProbeAnswer>;
  stopPrivateHost: () => Promise<unknown>;
  abortCatalogSync: () => void;
  listPayees: () => Promise<Payee[]>;
  /** A joined workstation's status check of its host; fails when the host cannot be reached. */
  checkPrivateHost: () => Promise<unknown>;
  welcome?: Pick<WelcomeScreenProps, 'setUpHost' | 'pair'>;
}

export const defaultRootServices: RootServices = {
  runStartupSequence: () => runStartupSequence(),
  stopPrivateHost: () => stopPrivateHost(),
  abortCatalogSync,
  listPayees,
  checkPrivateHost: () => probe(),
};

export type RootScreen = 'loading' | 'welcome' | 'unavailable' | 'shell';

/** The full-window states, tested in this order at every render. */
export function rootScreen(state: { validating: boolean; account: AccountRecord | undefined; hostUnavailable: boolean }): RootScreen {
  if (state.validating) return 'loading';
  if (!state.account) return 'welcome';
  if (state.account.deploymentMode === 'private' && state.hostUnavailable) return 'unavailable';
  return 'shell';
}

export function accountKey(account: AccountRecord | undefined): string {
  return account ? `${String(account.accountId)}:${String(account.deviceId)}` : '';
}

export function AppRoot({ services = defaultRootServices }: { services?: RootServices }) {
  const queryClient = useQueryClient();
  const [account, setAccount] = useState<AccountRecord | undefined>(() => readAccountRecord());
  const [validating, setValidating] = useState(() => account !== undefined);
  const [selection, setSelection] = useState<moves.Selection>(() => moves.startSelection(account?.appType));
  const [payees, setPayees] = useState<Payee[]>([]);
  const [hostUnavailable, setHostUnavailable] = useState(false);
  const [retrying, setRetrying] = useState(false);
  const [syncStatus, setSyncStatus] = useState<CatalogSyncStatus>(null);
  // Closed by the user: the notice stays away for the rest of this run.
  const [syncNoticeClosed, setSyncNoticeClosed] = useState(false);
  // The guard itself is a ref: two clicks in one turn must not start two retries.
  const retryRunning = useRef(false);
  // Raised by logout, so a retry still running then cannot bring the account back.
  const session = useRef(0);
  const servicesRef = useRef(services);
  servicesRef.current = services;

  // Mounted with the first account and kept: a toast still up at a logout
  // stays over the welcome card.
  const [toasterWanted, setToasterWanted] = useState(false);
  if (account && !toasterWanted) setToasterWanted(true);

  const key = accountKey(account);
  const deploymentMode = account?.deploymentMode;

  const updateAccountRecord = useCallback((record: unknown) => {
    setAccount(storeAccountRecord(record));
  }, []);

  const acceptAccountRecord = useCallback((record: AccountRecord) => {
    setValidating(true);
    setSelection(moves.startSelection(record.appType));
    setAccount(record);
  }, []);

  const logOut = useCallback(() => {
    const { abortCatalogSync: abort, stopPrivateHost: stop } = servicesRef.current;
    session.current += 1;
    abort();
    stop().catch(() => undefined);
    clearLocalAccount();
    queryClient.clear();
    setSelection(moves.startSelection('REAL_ESTATE'));
    setPayees([]);
    setHostUnavailable(false);
    setSyncStatus(null);
    setSyncNoticeClosed(false);
    setAccount(undefined);
    setValidating(false);
  }, [queryClient]);

  const retryPrivateHost = useCallback(async () => {
    if (retryRunning.current) return;
    retryRunning.current = true;
    setRetrying(true);
    const started = session.current;
    try {
      const answer = await servicesRef.current.runStartupSequence();
      if (session.current !== started) return;
      setAccount(storeAccountRecord(answer.registration));
      setHostUnavailable(false);
      await queryClient.invalidateQueries();
    } catch (failure) {
      console.error('Private host retry failed.', failure);
      if (session.current === started) setHostUnavailable(true);
    } finally {
      if (session.current === started) setValidating(false);
      retryRunning.current = false;
      setRetrying(false);
    }
  }, [queryClient]);

  const changeHostAddress = useCallback(
    async (text: string) => {
      const apiBaseUrl = parseChangedHostAddress(text);
      writeRuntimeConfig({ mode: 'private', apiBaseUrl, lanSharing: false });
      await retryPrivateHost();
    },
    [retryPrivateHost],
  );

  // Catalog events, for as long as the page is open.
  useEffect(() => {
    const onSync = (event: Event) => {
      const detail = (event as CustomEvent<CatalogSyncDetail>).detail;
      if (detail?.status === 'complete') {
        setSyncStatus(null);
        void import('sonner').then(({ toast }) => toast.success('Offline banks and cheque templates are ready.'));
        void invalidateCatalogQueries(queryClient);
      } else if (detail) {
        setSyncStatus(detail);
      }
    };
    window.addEventListener(CATALOG_SYNC_EVENT, onSync);
    return () => window.removeEventListener(CATALOG_SYNC_EVENT, onSync);
  }, [queryClient]);

  // Reachability events: any request of any screen switches the state.
  useEffect(() => {
    const onUnavailable = () => {
      setValidating(false);
      setHostUnavailable(true);
    };
    const onAvailable = () => setHostUnavailable(false);
    window.addEventListener(PRIVATE_HOST_UNAVAILABLE_EVENT, onUnavailable);
    window.addEventListener(PRIVATE_HOST_AVAILABLE_EVENT, onAvailable);
    return () => {
      window.removeEventListener(PRIVATE_HOST_UNAVAILABLE_EVENT, onUnavailable);
      window.removeEventListener(PRIVATE_HOST_AVAILABLE_EVENT, onAvailable);
    };
  }, []);

  // The retry timer restarts whenever a retry starts or ends.
  useEffect(() => {
    if (!hostUnavailable) return;
    const timer = setInterval(() => void retryPrivateHost(), HOST_RETRY_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [hostUnavailable, retrying, retryPrivateHost]);

  // A joined workstation's status check while the shell shows. A check the
  // host answers, even with a refusal, leaves the shell; one that reaches
  // nothing shows the unavailable screen, as any failed request would.
  const joined = deploymentMode === 'private' && !validating && !hostUnavailable && !isLocalPrivateHost(readRuntimeConfig());
  useEffect(() => {
    if (!joined) return;
    const started = session.current;
    const timer = setInterval(() => {
      servicesRef.current.checkPrivateHost().catch((failure: unknown) => {
        if (failure instanceof ApiResponseError || session.current !== started) return;
        console.error('Private host status check failed.', failure);
        setHostUnavailable(true);
      });
    }, HOST_STATUS_CHECK_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [joined]);

  // Validation whenever the account key or its deployment changes; an
  // overtaken run (strict mode runs effects twice) drops its outcome.
  useEffect(() => {
    if (key === '') return;
    let overtaken = false;
    servicesRef.current.runStartupSequence().then(
      (answer) => {
        if (overtaken) return;
        setAccount(storeAccountRecord(answer.registration));
        setValidating(false);
      },
      (failure: unknown) => {
        if (overtaken) return;
        console.error('Registration validation failed.', failure);
        if (deploymentMode === 'private') setHostUnavailable(true);
        setValidating(false);
      },
    );
    return () => {
      overtaken = true;
    };
  }, [key, deploymentMode]);

  // Payees, each time the account is known and validated.
  const payeesWanted = key !== '' && !validating;
  useEffect(() => {
    if (!payeesWanted) return;
    let stale = false;
    servicesRef.current.listPayees().then(
      (list) => {
        if (!stale) setPayees(list);
      },
      (failure: unknown) => console.error('Failed to load payees.', failure),
    );
    return () => {
      stale = true;
    };
  }, [payeesWanted, key]);

  const addPayee = useCallback(async (input: PayeeInput) => {
    const payee = await createPayee(input);
    if (!payee) return false;
    setPayees((list) => [payee, ...list]);
    return true;
  }, []);

  const editPayee = useCallback(async (payeeId: string, input: PayeeInput) => {
    const payee = await updatePayee(payeeId, input);
    if (!payee) return false;
    setPayees((list) => list.map((entry) => (entry.id === payee.id ? payee : entry)));
    return true;
  }, []);

  const removePayee = useCallback(async (payeeId: string) => {
    await deletePayee(payeeId);
    setPayees((list) => list.filter((entry) => entry.id !== payeeId));
  }, []);

  const actions: ViewActions = {
    selectBank: (bank) => setSelection((s) => moves.selectBank(s, bank)),
    selectTemplate: (template) => setSelection((s) => moves.selectTemplate(s, template)),
    addTemplateForBank: (bank) => setSelection((s) => moves.addTemplateForBank(s, bank)),
    stepBackInPrintFlow: () => setSelection(moves.stepBackInPrintFlow),
    backToSavedJobs: () => setSelection(moves.backToSavedJobs),
    openSavedJob: (job) => setSelection((s) => moves.openSavedJob(s, job)),
    openChequebook: (chequebook) => setSelection((s) => moves.openChequebook(s, chequebook)),
    leaveGeneralChequeEntry: () => setSelection(moves.leaveGeneralChequeEntry),
    openSavedCheque: (cheque) => setSelection((s) => moves.openSavedCheque(s, cheque)),
    addPayee,
    editPayee,
    removePayee,
    logOut,
    updateAccountRecord,
  };

  const screen = rootScreen({ validating, account, hostUnavailable });
  // The shell stays mounted under the unavailable screen, inert, so that
  // work in progress (a half-composed cheque job) survives a network blip.
  const shellMounted = account !== undefined && (screen === 'shell' || screen === 'unavailable');
  // Read from storage only while the unavailable screen shows it.
  const unavailableConfig = screen === 'unavailable' ? readRuntimeConfig() : null;
  const syncNotice = (placement: CatalogSyncPlacement) => (
    <CatalogSyncBanner
      status={syncNoticeClosed ? null : syncStatus}
      placement={placement}
      onClose={() => setSyncNoticeClosed(true)}
    />
  );

  return (
    <>
      {screen === 'loading' && <LoadingScreen />}
      {screen === 'welcome' && <WelcomeScreen onAccountReady={acceptAccountRecord} {...services.welcome} />}
      {shellMounted && account && (
        // The shell appears whole, with its sidebar: until the sidebar's
        // script has loaded the loading card stands in for all of it.
        <Suspense fallback={<LoadingScreen />}>
          <div
            className="theme-app-shell flex h-screen flex-col overflow-hidden bg-background text-foreground md:flex-row"
            inert={screen === 'unavailable'}
            aria-hidden={screen === 'unavailable' ? true : undefined}
            data-testid="app-shell"
          >
            <AppSidebar
              activeView={selection.activeView}
              appType={account.appType}
              onNavigate={(view) => setSelection((s) => moves.navigateTo(s, view))}
            />
            <div className="flex min-h-0 min-w-0 flex-1 flex-col">
              {screen === 'shell' && syncNotice('inline')}
              <main className="app-scroll-region min-h-0 flex-1 overflow-y-auto">
                <ActiveView selection={selection} account={account} payees={payees} actions={actions} />
              </main>
            </div>
          </div>
        </Suspense>
      )}
      {unavailableConfig && (
        <div className="fixed inset-0 z-[80] overflow-y-auto bg-background/95" data-testid="host-unavailable">
          <HostUnavailableScreen
            key={unavailableConfig.apiBaseUrl}
            hostAddress={unavailableConfig.apiBaseUrl}
            isLocalHost={isLocalPrivateHost(unavailableConfig)}
            isRetrying={retrying}
            onRetry={() => void retryPrivateHost()}
            onChangeHostAddress={changeHostAddress}
            onLogOut={logOut}
          />
        </div>
      )}
      {toasterWanted && (
        <Suspense fallback={null}>
          <AppToaster />
        </Suspense>
      )}
      <TestBadge />
      {screen !== 'shell' && syncNotice('corner')}
      <UpdatePrompt />
    </>
  );
}
