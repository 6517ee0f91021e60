import { ImageUpIcon, LoaderCircleIcon, SaveIcon, Trash2Icon } from 'lucide-react';
import { useEffect, useState, type ChangeEvent } from 'react';
import { toast } from 'sonner';
import { mutationErrorMessage, useSaveCompanyProfileMutation, type AccountRecord, type CompanyProfileDraft } from '@/data';
import { Button, Card, CardContent, Label } from '@/kit';
import { profileChanged, recordText } from './companyProfile';

export interface CompanyProfileCardProps {
  registration: AccountRecord;
  displayName: string;
  onRegistrationUpdated: (record: AccountRecord) => void;
}

/** A local address for the chosen file, revoked when the file changes or the card closes. */
function useObjectUrl(file: File | null): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    if (!file) {
      setUrl(null);
      return;
    }
    const objectUrl = URL.createObjectURL(file);
    setUrl(objectUrl);
    return () => URL.revokeObjectURL(objectUrl);
  }, [file]);
  return url;
}

export function CompanyProfileCard({ registration, displayName, onRegistrationUpdated }: CompanyProfileCardProps) {
  const [draft, setDraft] = useState<CompanyProfileDraft>(() => ({
    address: recordText(registration.companyAddress),
    file: null,
    removeLogo: false,
  }));
  const fileUrl = useObjectUrl(draft.file);
  const storedLogoUrl = recordText(registration.companyLogoUrl);
  const preview = draft.removeLogo ? '' : draft.file ? (fileUrl ?? '') : storedLogoUrl;
  const changed = profileChanged(draft, registration);

  const save = useSaveCompanyProfileMutation({
    onSuccess: (record) => {
      // A saved address or logo starts the screen afresh (its note goes with
      // it): the toast is what tells the user the save went through.
      toast.success('Company profile saved.');
      onRegistrationUpdated(record);
      setDraft({ address: recordText(record.companyAddress), file: null, removeLogo: false });
    },
  });

  const pickFile = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0] ?? null;
    // Cleared so that picking the same file again still reports a change.
    event.target.value = '';
    setDraft((current) => ({ ...current, file, removeLogo: file ? false : current.removeLogo }));
  };

  const errorText = save.isError ? mutationErrorMessage(save.error, 'Failed to update company profile.') : null;

  return (
    <Card data-slot="company-profile-card">
      <CardContent className="grid gap-6 md:grid-cols-[16rem_1fr]">
        <div className="grid gap-2">
          <Label htmlFor="company-logo">Company logo</Label>
          {/* The buttons have a strip of their own at the top, so they never lie over the logo. */}
          <div className="flex h-36 flex-col rounded-3xl border border-dashed border-border bg-muted/40" data-slot="company-logo-box">
            <div className="flex shrink-0 justify-end gap-1 p-2">
              <Button
                variant="outline"
                size="icon-sm"
                className="rounded-full"
                aria-label="Upload company logo"
                onClick={() => document.getElementById('company-logo')?.click()}
              >
                <ImageUpIcon aria-hidden="true" />
              </Button>
              <Button
                variant="outline"
                size="icon-sm"
                className="rounded-full"
                aria-label="Remove company logo"
                disabled={storedLogoUrl === '' && draft.file === null}
                onClick={() => setDraft((current) => ({ ...current, file: null, removeLogo: true }))}
              >
                <Trash2Icon aria-hidden="true" />
              </Button>
            </div>
            <div className="flex min-h-0 flex-1 items-center justify-center px-3 pb-3">
              {preview !== '' ? (
                <img src={preview} alt={`${displayName} logo`} className="max-h-full max-w-[72%] object-contain" />
              ) : (
                <span className="text-sm text-muted-foreground">No company logo</span>
              )}
            </div>
            <input
              id="company-logo"
              type="file"
              accept="image/png,image/jpeg,image/webp"
              className="hidden"
              onChange={pickFile}
            />
          </div>
        </div>
        <div className="grid content-start gap-2">
          <Label htmlFor="company-address">Company address</Label>
          <textarea
            id="company-address"
            rows={3}
            value={draft.address}
            placeholder="Add the company address shown to this account."
            onChange={(event) => {
              const address = event.target.value;
              setDraft((current) => ({ ...current, address }));
            }}
            className="w-full resize-none rounded-3xl border border-transparent bg-input/50 px-3 py-2 text-sm outline-none placeholder:text-muted-foreground focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50"
          />
          {errorText !== null ? (
            <p role="alert" className="text-sm text-destructive">
              {errorText}
            </p>
          ) : save.isSuccess && !save.isPending ? (
            <p className="text-sm text-emerald-700">Company logo and address updated.</p>
          ) : null}
          <div className="flex justify-end gap-2">
            <Button
              variant="outline"
              disabled={!changed || save.isPending}
              onClick={() =>
                setDraft({ address: recordText(registration.companyAddress), file: null, removeLogo: false })
              }
            >
              Reset
            </Button>
            {/* Disabled while saving too: a second press would upload the logo twice. */}
            <Button disabled={!changed || save.isPending} onClick={() => save.mutate(draft)}>
              {save.isPending ? <LoaderCircleIcon aria-hidden="true" className="animate-spin" /> : <SaveIcon aria-hidden="true" />}
              Save company profile
            </Button>
          </div>
        </div>
      </CardContent>
    </Card>
  );
}
