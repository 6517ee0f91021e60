import { LoaderCircleIcon, LogOutIcon, RefreshCwIcon } from 'lucide-react';
import { useState } from 'react';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  Card,
  CardContent,
} from '@/kit';
import { InfoTile } from './InfoTile';

export interface AccountCardProps {
  displayName: string;
  accountEmail: string;
  deviceName: string;
  refreshing: boolean;
  onRefresh: () => void;
  onLogout: () => void;
}

export function AccountCard({ displayName, accountEmail, deviceName, refreshing, onRefresh, onLogout }: AccountCardProps) {
  const [confirming, setConfirming] = useState(false);
  return (
    <Card data-slot="account-card">
      <CardContent className="flex flex-wrap items-center gap-4">
        <div className="min-w-0 flex-1">
          <div className="truncate text-lg font-bold">{displayName}</div>
          <div className="truncate text-sm text-muted-foreground">{accountEmail}</div>
        </div>
        <InfoTile label="Device" value={deviceName} className="max-w-60" />
        <Button variant="outline" onClick={onRefresh} aria-busy={refreshing || undefined}>
          {refreshing ? <LoaderCircleIcon aria-hidden="true" className="animate-spin" /> : <RefreshCwIcon aria-hidden="true" />}
          Refresh
        </Button>
        <Button
          className="bg-destructive text-white hover:bg-destructive/90"
          onClick={() => setConfirming(true)}
        >
          <LogOutIcon aria-hidden="true" />
          Logout
        </Button>
      </CardContent>
      <AlertDialog open={confirming} onOpenChange={setConfirming}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Logout?</AlertDialogTitle>
            <AlertDialogDescription>This will remove the local registration from this device.</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>Cancel</AlertDialogCancel>
            <AlertDialogAction className="bg-destructive text-white hover:bg-destructive/90" onClick={onLogout}>
              Logout
            </AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </Card>
  );
}
