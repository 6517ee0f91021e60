import { describe, expect, it } from 'vitest';
import { lanSharingChangedToast, lanSharingTexts, NO_LAN_ADDRESS, SHARING_OFF, SHARING_ON, SHARING_ON_NO_ADDRESS } from './lanSharing';

const risk = "other workstations on this network can read and write this office's cheque data over an unencrypted local connection.";

describe('what the host panel says about sharing', () => {
  it.each([
    ['off', { lanAccess: false, lanUrl: null }, `Off by default. When on, ${risk}`, null, SHARING_OFF],
    ['on with an address', { lanAccess: true, lanUrl: 'http://192.168.1.20:3584' }, `On: ${risk}`, null, SHARING_ON],
    // One story without an address: nobody can connect yet, and nothing says they can.
    ['on without an address', { lanAccess: true, lanUrl: null }, `On: once this computer is on the office's network, ${risk}`, NO_LAN_ADDRESS, SHARING_ON_NO_ADDRESS],
    ['on with an empty address', { lanAccess: true, lanUrl: '' }, `On: once this computer is on the office's network, ${risk}`, NO_LAN_ADDRESS, SHARING_ON_NO_ADDRESS],
  ])('sharing %s', (_case, status, note, noAddress, toast) => {
    expect(lanSharingTexts(status)).toEqual({ note, noAddress });
    expect(lanSharingChangedToast(status)).toEqual({ text: toast, warning: toast === SHARING_ON_NO_ADDRESS });
  });
});
