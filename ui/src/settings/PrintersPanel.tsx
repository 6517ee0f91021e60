import { useQuery } from '@tanstack/react-query';
import { AlertCircleIcon, InfoIcon, LoaderCircleIcon, PrinterIcon, RefreshCwIcon } from 'lucide-react';
import { failureText, systemPrinterQueryKeys } from '@/data';
import { Badge, Button, Card, CardContent, CardHeader, CardTitle } from '@/kit';
import { listSystemPrinters } from './systemPrinters';

export function PrintersPanel() {
  // Switched off: asking the system for its printers can hold the native
  // side for a while, so it runs only when the user asks.
  const query = useQuery({ queryKey: systemPrinterQueryKeys.all(), queryFn: () => listSystemPrinters(), enabled: false });
  const tried = query.data !== undefined || query.error !== null || query.failureCount > 0;
  const fetching = query.isFetching;

  return (
    <Card data-slot="printers-panel">
      <CardHeader className="flex items-center justify-between gap-4">
        <CardTitle className="flex items-center gap-2">
          <PrinterIcon aria-hidden="true" className="size-4" />
          Printers and Paper
        </CardTitle>
        <Button variant="outline" onClick={() => void query.refetch()} aria-busy={fetching || undefined}>
          {fetching ? (
            <LoaderCircleIcon aria-hidden="true" className="animate-spin" data-icon="loading" />
          ) : tried ? (
            <RefreshCwIcon aria-hidden="true" />
          ) : null}
          {tried ? 'Refresh' : 'Load printers'}
        </Button>
      </CardHeader>
      <CardContent className="grid gap-3">
        {!tried && !fetching ? (
          <p className="text-sm text-muted-foreground">
            Click <strong>Load printers</strong> to fetch the current printers from this device.
          </p>
        ) : null}
        {fetching && query.data === undefined ? (
          <p className="text-sm text-muted-foreground">Loading printer details...</p>
        ) : null}
        {query.isError ? (
          <div role="alert" data-slot="printers-error" className="flex gap-3 rounded-2xl bg-destructive/10 p-4 text-destructive">
            <AlertCircleIcon aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
            <div>
              <p className="font-medium">Failed to load printer details.</p>
              <p className="text-sm">
                {failureText(query.error, 'Unexpected printer error.')}
              </p>
            </div>
          </div>
        ) : null}
        {query.data?.notes.map((note, index) => (
          <div key={index} data-slot="printers-note" className="flex gap-3 rounded-2xl bg-theme-50 p-4 text-sm">
            <InfoIcon aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
            <p>{note}</p>
          </div>
        ))}
        {query.data?.printers.map((printer, index) => (
          <div
            key={`${index}:${printer.name}`}
            data-slot="printer-row"
            className="grid gap-3 rounded-2xl border border-border p-4 sm:grid-cols-[1fr_10rem_10rem]"
          >
            <div className="min-w-0">
              <div className="flex flex-wrap items-center gap-2">
                <span className="font-bold">{printer.name}</span>
                {printer.isDefault ? <Badge>Default printer</Badge> : null}
              </div>
              <div className="text-sm text-muted-foreground">{printer.status ?? 'Status unavailable'}</div>
            </div>
            <div>
              <div className="text-xs text-muted-foreground uppercase">Platform</div>
              <div className="text-sm">{query.data.platform}</div>
            </div>
            <div>
              <div className="text-xs text-muted-foreground uppercase">Configured paper</div>
              <div className="text-sm">{printer.paperSize ?? 'Not reported'}</div>
            </div>
          </div>
        ))}
      </CardContent>
    </Card>
  );
}
