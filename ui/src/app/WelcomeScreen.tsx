// The first-run screen of a workstation without an account record: make this
// computer the office's Private host, or join the one the office runs.

import { MonitorIcon } from 'lucide-react';
import { useId, useState, type FormEvent, type ReactNode } from 'react';
import {
  isDesktopApp,
  mutationErrorMessage,
  resolveDeviceIdentity,
  storeAccountRecord,
  type AccountRecord,
  type AppType,
} from '@/data';
import { pairWithPrivateHost } from '@/host/pairing';
import { setUpLocalPrivateHost } from '@/host/startup';
import { Button, Card, CardContent, CardDescription, CardHeader, CardTitle, Input, Label } from '@/kit';
import { productMark, productName } from './brand';
import {
  firstErrorField,
  hostSetUpErrors,
  recheckShownErrors,
  type HostSetUpErrors,
  type HostSetUpField,
  type HostSetUpInput,
} from './hostSetUp';

export interface WelcomeScreenProps {
  onAccountReady: (record: AccountRecord) => void;
  /** Injected by tests; the real ones by default. */
  setUpHost?: (record: AccountRecord) => Promise<void>;
  pair?: (address: string, code: string) => Promise<{ registration: Record<string, unknown> }>;
}

type Path = 'choose' | 'host' | 'join';

/** A label over its control, and under it the field's hint or its error. */
function Field({
  label,
  children,
  id,
  hint,
  error,
}: {
  label: string;
  id: string;
  children: ReactNode;
  hint?: string;
  error?: string;
}) {
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
      {error ? (
        <p id={`${id}-note`} role="alert" className="text-xs text-destructive">
          {error}
        </p>
      ) : hint ? (
        <p id={`${id}-note`} className="text-xs text-muted-foreground/70">
          {hint}
        </p>
      ) : null}
    </div>
  );
}

/** What the control under a Field carries so that its hint or error is read with it. */
function noteProps(id: string, note: string | undefined) {
  return note ? { 'aria-describedby': `${id}-note` } : {};
}

export async function buildHostAccountRecord(input: {
  companyName: string;
  accountName: string;
  accountEmail: string;
  appType: AppType;
}): Promise<AccountRecord> {
  const identity = await resolveDeviceIdentity();
  return {
    deploymentMode: 'private',
    appType: input.appType,
    accountId: crypto.randomUUID(),
    ...identity,
    accountName: input.accountName.trim(),
    accountEmail: input.accountEmail.trim(),
    companyName: input.companyName.trim(),
    companyAddress: '',
    companyLogoUrl: '',
    safetyPasswordRequired: false,
    safetyPasswordVerifier: null,
    registeredAt: new Date().toISOString(),
    lastSeenAt: null,
  };
}

const HOST_SET_UP_FIELDS: ReadonlyArray<{ field: HostSetUpField; label: string; type?: string }> = [
  { field: 'companyName', label: 'Company name' },
  { field: 'accountName', label: 'Account name' },
  { field: 'accountEmail', label: 'E-mail', type: 'email' },
];

function HostSetUpForm({ onDone, onBack, setUpHost }: { onDone: (r: AccountRecord) => void; onBack: () => void; setUpHost: (r: AccountRecord) => Promise<void> }) {
  const ids = useId();
  const [values, setValues] = useState<HostSetUpInput>({ companyName: '', accountName: '', accountEmail: '' });
  const [appType, setAppType] = useState<AppType>('REAL_ESTATE');
  const [fieldErrors, setFieldErrors] = useState<HostSetUpErrors>({});
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const idOf = (field: HostSetUpField) => `${ids}-${field}`;

  const edit = (field: HostSetUpField, value: string) => {
    const next = { ...values, [field]: value };
    setValues(next);
    setFieldErrors((shown) => recheckShownErrors(shown, next));
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    const errors = hostSetUpErrors(values);
    setFieldErrors(errors);
    const first = firstErrorField(errors);
    if (first) {
      document.getElementById(idOf(first))?.focus();
      return;
    }
    setBusy(true);
    try {
      const record = await buildHostAccountRecord({ ...values, appType });
      await setUpHost(record);
      onDone(storeAccountRecord(record));
    } catch (failure) {
      setError(mutationErrorMessage(failure, 'The Private host could not be set up.'));
      setBusy(false);
    }
  };

  return (
    <form className="flex flex-col gap-4" onSubmit={submit} noValidate>
      {HOST_SET_UP_FIELDS.map(({ field, label, type }, index) => (
        <Field key={field} label={label} id={idOf(field)} error={fieldErrors[field]}>
          <Input
            id={idOf(field)}
            type={type}
            value={values[field]}
            onChange={(e) => edit(field, e.target.value)}
            aria-invalid={fieldErrors[field] ? true : undefined}
            {...noteProps(idOf(field), fieldErrors[field])}
            autoFocus={index === 0}
          />
        </Field>
      ))}
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm font-medium">How the office prints cheques</legend>
        {(
          [
            ['REAL_ESTATE', 'Real estate', 'Cheque jobs per customer and unit, payment vouchers, cheque backsides.'],
            ['GENERAL', 'General', 'Chequebooks with number ranges, payment details, a cheques register.'],
          ] as const
        ).map(([value, label, note]) => (
          <label key={value} className="flex cursor-pointer items-start gap-2 rounded-xl border border-border p-3 has-[:checked]:border-theme-600">
            <input
              type="radio"
              name={`${ids}-app-type`}
              value={value}
              checked={appType === value}
              onChange={() => setAppType(value)}
              className="mt-1 accent-theme-600"
            />
            <span>
              <span className="block text-sm font-medium">{label}</span>
              <span className="block text-xs text-muted-foreground">{note}</span>
            </span>
          </label>
        ))}
      </fieldset>
      {error && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <div className="flex gap-2">
        <Button type="submit" isLoading={busy}>
          Set up the Private host
        </Button>
        <Button type="button" variant="outline" onClick={onBack} disabled={busy}>
          Back
        </Button>
      </div>
    </form>
  );
}

/** Examples stand under the empty fields, never in them, where they would read as typed values. */
const JOIN_HINTS = { address: 'e.g. 192.168.1.20:3584', code: 'e.g. 123456' } as const;

function JoinForm({
  onDone,
  onBack,
  pair,
}: {
  onDone: (r: AccountRecord) => void;
  onBack: () => void;
  pair: (address: string, code: string) => Promise<{ registration: Record<string, unknown> }>;
}) {
  const ids = useId();
  const [address, setAddress] = useState('');
  const [code, setCode] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    setBusy(true);
    try {
      const answer = await pair(address, code);
      onDone(storeAccountRecord(answer.registration));
    } catch (failure) {
      setError(mutationErrorMessage(failure, 'The Private host could not be reached.'));
      setBusy(false);
    }
  };

  return (
    <form className="flex flex-col gap-4" onSubmit={submit} noValidate>
      <Field label="Private host address" id={`${ids}-address`} hint={JOIN_HINTS.address}>
        <Input
          id={`${ids}-address`}
          value={address}
          onChange={(e) => setAddress(e.target.value)}
          {...noteProps(`${ids}-address`, JOIN_HINTS.address)}
          autoFocus
        />
      </Field>
      <Field label="Pairing code" id={`${ids}-code`} hint={JOIN_HINTS.code}>
        <Input
          id={`${ids}-code`}
          inputMode="numeric"
          autoComplete="one-time-code"
          value={code}
          onChange={(e) => setCode(e.target.value)}
          {...noteProps(`${ids}-code`, JOIN_HINTS.code)}
        />
      </Field>
      <p className="text-xs text-muted-foreground">
        Both are shown on the host computer under Settings, Private host, while sharing with other workstations is on.
      </p>
      {error && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <div className="flex gap-2">
        <Button type="submit" isLoading={busy}>
          Join
        </Button>
        <Button type="button" variant="outline" onClick={onBack} disabled={busy}>
          Back
        </Button>
      </div>
    </form>
  );
}

/**
 * A choice's icon, lucide's own drawn by WebKit at 20 and 40 px in the accent
 * colour (config/tools/draw_welcome_icons.py): a card without SVG leaves
 * WebKit's SVG code out of the web process, 2.1 MiB of it at rest.
 */
function ChoiceIcon({ name }: { name: 'server' | 'network' }) {
  return (
    <img
      src={`/icons/${name}-20.png`}
      srcSet={`/icons/${name}-40.png 2x`}
      alt=""
      aria-hidden="true"
      width={20}
      height={20}
      // Unlike an icon, an image may shrink to its box (the stylesheet's
      // max-width for images), and its box beside a long text would.
      className="size-5 max-w-none"
    />
  );
}

function Choice({ icon, title, text, onClick }: { icon: ReactNode; title: string; text: string; onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="flex items-start gap-3 rounded-2xl border border-border bg-card p-4 text-left transition-colors hover:border-theme-600 hover:bg-theme-600/5 focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:outline-none"
    >
      <span className="mt-0.5 text-theme-600">{icon}</span>
      <span>
        <span className="block font-medium">{title}</span>
        <span className="block text-sm text-muted-foreground">{text}</span>
      </span>
    </button>
  );
}

export function WelcomeScreen({ onAccountReady, setUpHost = setUpLocalPrivateHost, pair = pairWithPrivateHost }: WelcomeScreenProps) {
  const canHost = isDesktopApp();
  const [path, setPath] = useState<Path>('choose');
  const back = () => setPath('choose');
  return (
    <div className="flex min-h-screen items-center justify-center bg-background p-6" data-testid="welcome-screen">
      <Card className="w-full max-w-lg">
        <CardHeader>
          <div className="mb-2 flex items-center gap-3">
            <img src={productMark} alt={productName} width={40} height={40} className="size-10 rounded-lg" />
            <span className="text-xl tracking-wide">
              <span className="font-bold">{productName.slice(0, 4)}</span>
              <span className="font-thin">{productName.slice(4)}</span>
            </span>
          </div>
          <CardTitle>
            {path === 'host' ? 'Set up the Private host' : path === 'join' ? 'Join an office Private host' : 'Welcome'}
          </CardTitle>
          <CardDescription>
            {path === 'host'
              ? "This computer will keep the office's banks, templates and cheques and serve them to the other workstations."
              : path === 'join'
                ? 'Type the address and the pairing code shown on the computer that runs the Private host.'
                : 'Choose how this computer takes part in your office.'}
          </CardDescription>
        </CardHeader>
        <CardContent>
          {path === 'choose' && (
            <div className="flex flex-col gap-3">
              {canHost && (
                <Choice
                  icon={<ChoiceIcon name="server" />}
                  title="Set up this computer as the office's Private host"
                  text="Start a new office account whose records stay on this computer."
                  onClick={() => setPath('host')}
                />
              )}
              <Choice
                icon={<ChoiceIcon name="network" />}
                title="Join an office Private host"
                text="Use the records of the office computer that already runs the Private host."
                onClick={() => setPath('join')}
              />
              {!canHost && (
                <p className="flex items-center gap-2 text-xs text-muted-foreground">
                  <MonitorIcon aria-hidden="true" className="size-4" />
                  Only the desktop application can run a Private host.
                </p>
              )}
            </div>
          )}
          {path === 'host' && <HostSetUpForm onDone={onAccountReady} onBack={back} setUpHost={setUpHost} />}
          {path === 'join' && <JoinForm onDone={onAccountReady} onBack={back} pair={pair} />}
        </CardContent>
      </Card>
    </div>
  );
}
