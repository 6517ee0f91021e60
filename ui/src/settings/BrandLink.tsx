import type { MouseEvent } from 'react';
import { firmWebAddress, openExternalUrl } from '@/data';

export const FIRM_NAME = 'Norvex';

/**
 * The firm's logo as a link card. Inside the desktop window an ordinary
 * navigation would replace the application, so the click opens the address
 * in the system browser instead.
 */
export function BrandLink() {
  const open = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    openExternalUrl(firmWebAddress).catch((failure: unknown) => console.error(failure));
  };
  return (
    <a
      data-slot="brand-link"
      href={firmWebAddress}
      onClick={open}
      className="inline-flex h-10 items-center rounded-2xl bg-card px-3 shadow-surface-md transition-colors hover:bg-muted"
    >
      <img src="/brand/norvex-logo.png" alt={FIRM_NAME} className="h-6 w-auto" />
    </a>
  );
}
