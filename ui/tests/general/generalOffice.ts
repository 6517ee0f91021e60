// A GENERAL office on a real Private host: the host's own account with a
// bank, a 200 × 90 mm template on A4 and three payees, made through the
// host's own routes, and the workstation signed in to it.

import type { Harness, Workstation } from '../harness';
import { hostJson, openOfficeDesk, registration as realEstateAccount, setUpOffice, type OfficeFixture } from '../jobs/jobFixtures';

export { hostJson };

export const generalAccount = { ...realEstateAccount, appType: 'GENERAL', accountId: 'account-general-e2e' };

export async function setUpGeneralOffice(harness: Harness): Promise<OfficeFixture> {
  return setUpOffice(harness, generalAccount);
}

/** The host's own workstation signed in to the GENERAL office, its shell open. */
export function openSignedIn(harness: Harness): Promise<Workstation> {
  return openOfficeDesk(harness, 'FRONT-DESK', generalAccount);
}

export async function navigate(desk: Workstation, label: string): Promise<void> {
  await desk.page.getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: label }).click();
}
