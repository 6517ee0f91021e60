// The host's own workstation shares its Private host with the office here,
// and reads off the address and pairing code that other workstations type.

import { useQuery, useQueryClient } from '@tanstack/react-query';
import { CopyIcon } from 'lucide-react';
import { useId } from 'react';
import { toast } from 'sonner';
import { failureText, privateHostQueries, useSetPrivateHostLanSharingMutation } from '@/data';
import { Button, Card, CardContent, CardHeader, CardTitle, Switch } from '@/kit';
import { lanSharingChangedToast, lanSharingTexts } from './lanSharing';

/** The code rotates after every pairing, so the panel reads it again now and then. */
const PAIRING_CODE_REFRESH_MS = 10_000;

async function copyText(text: string, done: string, failed: string) {
  try {
    await navigator.clipboard.writeText(text);
    toast.success(done);
  } catch {
    toast.error(failed);
  }
}

function ValueBox({
  label,
  value,
  copyLabel,
  onCopy,
  testId,
}: {
  label: string;
  value: string;
  copyLabel: string;
  onCopy: () => void;
  testId: string;
}) {
  return (
    <div className="flex items-center gap-2 rounded-xl border border-border bg-muted/40 p-3">
      <div className="min-w-0 flex-1">
        <div className="text-xs font-medium text-muted-foreground">{label}</div>
        <div className="truncate font-mono text-sm" data-testid={testId}>
          {value}
        </div>
      </div>
      <Button type="button" variant="ghost" size="icon" aria-label={copyLabel} title={copyLabel} onClick={onCopy}>
        <CopyIcon aria-hidden="true" />
      </Button>
    </div>
  );
}

export function PrivateHostPanel() {
  const switchId = useId();
  const status = useQuery(privateHostQueries.status());
  const sharing = status.data?.running === true && status.data.lanAccess === true;
  const pairingCode = useQuery({
    ...privateHostQueries.pairingCode(),
    enabled: sharing,
    refetchInterval: PAIRING_CODE_REFRESH_MS,
    staleTime: 0,
  });
  const client = useQueryClient();
  const change = useSetPrivateHostLanSharingMutation({
    onSuccess: (answered) => {
      const said = lanSharingChangedToast(answered);
      if (said.warning) toast.warning(said.text);
      else toast.success(said.text);
    },
    onError: (failure) => {
      toast.error(failureText(failure, 'Could not change LAN sharing.'));
      // A failed restart has stopped the host: the panel shows what runs now.
      void client.invalidateQueries({ queryKey: privateHostQueries.status().queryKey });
    },
  });

  if (!status.data || status.data.running !== true) return null;
  const { lanAccess, lanUrl } = status.data;
  const texts = lanSharingTexts(status.data);

  return (
    <Card data-testid="private-host-panel">
      <CardHeader>
        <CardTitle>Private host</CardTitle>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        <div className="flex items-start justify-between gap-4">
          <div>
            <label htmlFor={switchId} className="text-sm font-medium">
              Share with other workstations
            </label>
            <p className="text-sm text-muted-foreground" data-testid="lan-sharing-note">
              {texts.note}
            </p>
          </div>
          <Switch
            id={switchId}
            aria-label="Share this Private host with other workstations"
            checked={lanAccess === true}
            disabled={change.isPending}
            onCheckedChange={(flag) => change.mutate(flag)}
          />
        </div>
        {lanAccess === true && typeof lanUrl === 'string' && lanUrl !== '' && (
          <ValueBox
            label="Host address"
            value={lanUrl}
            copyLabel="Copy Private host address"
            testId="private-host-lan-url"
            onCopy={() => copyText(lanUrl, 'Private host address copied.', 'Could not copy the Private host address.')}
          />
        )}
        {texts.noAddress && (
          <p role="status" className="rounded-xl bg-amber-50 p-3 text-sm text-amber-900" data-testid="private-host-no-lan-address">
            {texts.noAddress}
          </p>
        )}
        {sharing && pairingCode.data && (
          <ValueBox
            label="Pairing code"
            value={pairingCode.data}
            copyLabel="Copy pairing code"
            testId="private-host-pairing-code"
            onCopy={() => copyText(pairingCode.data, 'Pairing code copied.', 'Could not copy the pairing code.')}
          />
        )}
      </CardContent>
    </Card>
  );
}
