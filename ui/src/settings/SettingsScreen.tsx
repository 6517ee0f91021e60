import { useMemo } from 'react';
import { toast } from 'sonner';
import { appVersion, isLocalPrivateHost, mutationErrorMessage, useRefreshCatalogMutation, type AccountRecord } from '@/data';
import { PrivateHostPanel } from '@/host/PrivateHostPanel';
import { AccountCard } from './AccountCard';
import { BrandLink } from './BrandLink';
import { CompanyProfileCard } from './CompanyProfileCard';
import { recordText } from './companyProfile';
import { PrintAlignmentPanel } from './PrintAlignmentPanel';
import { PrintersPanel } from './PrintersPanel';

export interface SettingsScreenProps {
  registration: AccountRecord;
  onLogout: () => void;
  onRegistrationUpdated: (record: AccountRecord) => void;
}

/**
 * The root keys this screen by account id, address and logo URL, so a saved
 * profile that changes either starts it afresh from the saved record.
 */

export function SettingsScreen({ registration, onLogout, onRegistrationUpdated }: SettingsScreenProps) {
  const displayName = recordText(registration.companyName) || recordText(registration.accountName);
  const deploymentMode = registration.deploymentMode;
  const showHostPanel = useMemo(() => deploymentMode === 'private' && isLocalPrivateHost(), [deploymentMode]);

  const refresh = useRefreshCatalogMutation({
    onSuccess: () => toast.success('Banks and cheque templates refreshed.'),
    onError: (failure) => toast.error(mutationErrorMessage(failure, 'Failed to refresh banks and cheque templates.')),
  });

  return (
    <div data-slot="settings-screen" className="mx-auto grid w-full max-w-5xl gap-6 p-6">
      <AccountCard
        displayName={displayName}
        accountEmail={recordText(registration.accountEmail)}
        deviceName={recordText(registration.deviceName)}
        refreshing={refresh.isPending}
        onRefresh={() => refresh.mutate()}
        onLogout={onLogout}
      />
      <CompanyProfileCard
        registration={registration}
        displayName={displayName}
        onRegistrationUpdated={onRegistrationUpdated}
      />
      {showHostPanel ? <PrivateHostPanel /> : null}
      <PrintAlignmentPanel />
      <PrintersPanel />
      <footer className="flex items-center justify-end gap-3">
        <span data-slot="app-version" className="rounded-2xl bg-muted/60 px-3 py-2 text-sm font-medium">
          Version {appVersion}
        </span>
        <BrandLink />
      </footer>
    </div>
  );
}
