// A GENERAL office on a real Private host: the host's own account with a
// bank, a 200 × 90 mm template on A4 and three payees, made through the
// host's own routes, and the workstation signed in to it.

import type { Harness, Workstation } from '../harness';
import { HOST_DEVICE_ID, hostJson, registration as realEstateAccount, setUpOffice, type OfficeFixture } from '../jobs/jobFixtures';

export { HOST_DEVICE_ID, hostJson };

export const generalAccount = { ...realEstateAccount, appType: 'GENERAL', accountId: 'account-general-e2e' };

export async function setUpGeneralOffice(harness: Harness): Promise<OfficeFixture> {
  return setUpOffice(harness, generalAccount);
}

export async function openSignedIn(harness: Harness): Promise<Workstation> {
  const desk = await harness.workstation({ machineId: HOST_DEVICE_ID, deviceName: 'FRONT-DESK' });
  await desk.page.setViewportSize({ width: 1440, height: 900 });
  await desk.open();
  await desk.setStorage({
    'tallyquiverpro.runtimeConfig': JSON.stringify({ mode: 'private', apiBaseUrl: harness.host!.localUrl, lanSharing: false }),
    'tallyquiverpro.registration': JSON.stringify(generalAccount),
  });
  await desk.open();
  await desk.page.getByTestId('app-shell').waitFor();
  return desk;
}

export async function navigate(desk: Workstation, label: string): Promise<void> {
  await desk.page.getByRole('navigation', { name: 'Main' }).first().getByRole('link', { name: label }).click();
}
