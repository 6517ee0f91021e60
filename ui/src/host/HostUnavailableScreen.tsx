import { RefreshCwIcon, TriangleAlertIcon } from 'lucide-react';
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { mutationErrorMessage } from '@/data';
import { Button, Card, CardContent, Input } from '@/kit';

/** A joined workstation also loses its host when the host stops sharing. */
export const STOPPED_SHARING_HINT =
  'The host may also have stopped sharing with other workstations: on the host computer, turn on "Share with other ' +
  'workstations" in Settings.';

export interface HostUnavailableScreenProps {
  hostAddress: string;
  isLocalHost: boolean;
  isRetrying: boolean;
  onRetry: () => void;
  onChangeHostAddress: (address: string) => Promise<void>;
  /** The way out when the host is gone for good. */
  onLogOut?: () => void;
}

export function HostUnavailableScreen({
  hostAddress,
  isLocalHost,
  isRetrying,
  onRetry,
  onChangeHostAddress,
  onLogOut,
}: HostUnavailableScreenProps) {
  const [formOpen, setFormOpen] = useState(false);
  const [address, setAddress] = useState(hostAddress);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (formOpen) field.current?.focus();
  }, [formOpen]);

  const cancel = () => {
    setAddress(hostAddress);
    setError(null);
    setFormOpen(false);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    setSaving(true);
    try {
      await onChangeHostAddress(address);
      setFormOpen(false);
    } catch (failure) {
      setError(mutationErrorMessage(failure, 'Enter a valid host address.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="flex min-h-screen items-center justify-center bg-background p-6">
      <Card className="w-full max-w-md">
        <CardContent className="flex flex-col gap-5">
          <div className="flex flex-col items-center gap-3 text-center">
            <TriangleAlertIcon aria-hidden="true" className="size-10 text-amber-500" />
            <h1 className="text-xl font-semibold">Private host unavailable</h1>
            <p className="text-sm text-muted-foreground">
              Check that the host computer is switched on, VELLUMO is running, and both computers are connected to the
              same network.
            </p>
            {!isLocalHost && (
              <p className="text-sm text-muted-foreground" data-testid="host-stopped-sharing">
                {STOPPED_SHARING_HINT}
              </p>
            )}
          </div>
          <div className="rounded-xl border border-border bg-muted/40 p-3">
            <div className="text-xs font-medium text-muted-foreground">Host address</div>
            <div className="font-mono text-sm break-all" data-testid="host-address">
              {hostAddress}
            </div>
          </div>
          {formOpen ? (
            <form className="flex flex-col gap-3" onSubmit={submit} noValidate>
              <Input
                ref={field}
                aria-label="Private host address"
                placeholder="http://192.168.1.20:3584"
                value={address}
                onChange={(event) => setAddress(event.target.value)}
                aria-invalid={error ? true : undefined}
              />
              {error && (
                <p role="alert" className="text-sm text-destructive">
                  {error}
                </p>
              )}
              <div className="flex gap-2">
                <Button type="submit" isLoading={saving}>
                  Save and retry
                </Button>
                <Button type="button" variant="outline" onClick={cancel}>
                  Cancel
                </Button>
              </div>
            </form>
          ) : (
            <div className="flex flex-wrap gap-2">
              <Button type="button" onClick={onRetry} isLoading={isRetrying}>
                {!isRetrying && <RefreshCwIcon aria-hidden="true" />}
                Retry now
              </Button>
              {!isLocalHost && (
                <Button type="button" variant="outline" onClick={() => setFormOpen(true)}>
                  Change host address
                </Button>
              )}
              {onLogOut && (
                <Button type="button" variant="ghost" onClick={onLogOut}>
                  Log out of this workstation
                </Button>
              )}
            </div>
          )}
          <p className="text-center text-xs text-muted-foreground">Your data remains stored on the Private host.</p>
        </CardContent>
      </Card>
    </div>
  );
}
