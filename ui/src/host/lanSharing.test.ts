import { describe, expect, it } from 'vitest';
import { lanSharingTexts, NO_LAN_ADDRESS } from './lanSharing';

const risk = "other workstations on this network can read and write this office's cheque data over an unencrypted local connection.";

describe('what the host panel says about sharing', () => {
  it.each([
    ['off', { lanAccess: false, lanUrl: null }, `Off by default. When on, ${risk}`, null],
    ['on with an address', { lanAccess: true, lanUrl: 'http://192.168.1.20:3584' }, `On: ${risk}`, null],
    ['on without an address', { lanAccess: true, lanUrl: null }, `On: ${risk}`, NO_LAN_ADDRESS],
    ['on with an empty address', { lanAccess: true, lanUrl: '' }, `On: ${risk}`, NO_LAN_ADDRESS],
  ])('sharing %s', (_case, status, note, noAddress) => {
    expect(lanSharingTexts(status)).toEqual({ note, noAddress });
  });
});
